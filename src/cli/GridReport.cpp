/*
 * Writes a grid's cells as an aligned table, or as one record per cell in JSON or CSV. Both turn
 * each cell's older and held-back parts into texts through PartTexts. The table uses the table's
 * decimals and the backtest table's own cell texts; the records use the record decimals and flat
 * machine names. The table names seed, step and horizon once in its heading when every cell shares
 * them, and gives them columns when they differ. Cells marked Best are starred in the table and
 * flagged in the records.
 */
#include "backtest/SummaryTexts.h"
#include "cli/Reports.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace cli {

namespace {

// One part of a cell: its steps, then the short-term signal's and the coin flip's figures.
struct TPartTexts {
    std::string Steps, Trades;
    backtest::TSummaryTexts Signal, CoinFlip;
};
TPartTexts PartTexts(const backtest::TGridPart& part, backtest::TFigureDecimals decimals)
{
    // Trades are those of the short-term signal, not of the coin flip.
    return {std::to_string(part.Steps), std::to_string(part.Signal.Trades()),
            backtest::SummaryTextsOf("short", part.Signal, decimals),
            backtest::SummaryTextsOf("coin flip", part.CoinFlip, decimals)};
}

// The figures of a part under their machine names, `prefix` before each.
std::vector<std::pair<std::string, const std::string*>> Named(const char* prefix, const TPartTexts& p)
{
    // The values are pointers into `p`, so `p` must outlive the result. Names read, for example,
    // "held_back_win_rate_percent".
    const std::string at(prefix);
    return {{at + "steps", &p.Steps},
            {at + "trades", &p.Trades},
            {at + "buys", &p.Signal.Buys},
            {at + "sells", &p.Signal.Sells},
            {at + "won", &p.Signal.Won},
            {at + "lost", &p.Signal.Lost},
            {at + "open", &p.Signal.Open},
            {at + "win_rate_percent", &p.Signal.WinRate},
            {at + "win_rate_low_percent", &p.Signal.WinRateLow},
            {at + "win_rate_high_percent", &p.Signal.WinRateHigh},
            {at + "pips_per_trade", &p.Signal.PipsPerTrade},
            {at + "coin_flip_win_rate_percent", &p.CoinFlip.WinRate},
            {at + "coin_flip_pips_per_trade", &p.CoinFlip.PipsPerTrade}};
}

// The cell of the backtest table's column `name`, as that table writes it.
std::string TableCell(const backtest::TSummaryTexts& texts, std::string_view name)
{
    // The column's position in kTableColumns is the index of its text in TableCellsOf.
    const auto* column = std::find(std::begin(backtest::kTableColumns), std::end(backtest::kTableColumns), name);
    return backtest::TableCellsOf(texts).at(static_cast<std::size_t>(column - std::begin(backtest::kTableColumns)));
}

std::vector<std::string> TableCells(const TPartTexts& p)
{
    // In the order of each part's header: steps under the part's own name, then trades, win rate,
    // 95% interval, coin flip and pips/trade.
    return {p.Steps,
            p.Trades,
            TableCell(p.Signal, "win rate"),
            TableCell(p.Signal, "95% interval"),
            TableCell(p.CoinFlip, "win rate"),
            TableCell(p.Signal, "pips/trade")};
}

std::size_t FileCount(const std::vector<backtest::TGridCell>& cells)
{
    // A file is counted by its name, its price count and its hash together, so one name with other
    // prices counts twice.
    std::set<std::tuple<std::string, std::size_t, std::uint64_t>> files;
    for (const backtest::TGridCell& cell : cells) {
        files.emplace(cell.Run.File, cell.Run.Prices, cell.Run.PricesHash);
    }
    return files.size();
}

// Which of a test's ways to run differ between the cells: those that do get a column, the others
// are said once.
struct TRunColumns {
    bool Seed = false, Step = false, Horizon = false;
};
TRunColumns RunColumnsOf(const std::vector<backtest::TGridCell>& cells)
{
    // The first cell is the reference, so `cells` must not be empty. A flag stays set once any
    // cell differs from it.
    TRunColumns differ;
    for (const backtest::TGridCell& cell : cells) {
        const backtest::TStepsRun& first = cells.front().Run;
        differ.Seed = differ.Seed || cell.Run.Seed != first.Seed;
        differ.Step = differ.Step || cell.Run.Step != first.Step;
        differ.Horizon = differ.Horizon || cell.Run.Horizon != first.Horizon;
    }
    return differ;
}

void WriteGridTable(std::ostream& out, const std::vector<backtest::TGridCell>& cells, int heldPercent)
{
    const std::size_t files = FileCount(cells);
    const TRunColumns differ = RunColumnsOf(cells);
    const backtest::TStepsRun& first = cells.front().Run;
    // For example, "Grid of 4 walk-forward tests on 1 price file, every 5 bars, trades followed
    // for 20 bars, seed 1."
    out << "Grid of " << cells.size() << (cells.size() == 1 ? " walk-forward test on " : " walk-forward tests on ")
        << files << (files == 1 ? " price file" : " price files");
    if (!differ.Step) {
        out << ", " << (first.Step == 1 ? std::string("every bar") : "every " + std::to_string(first.Step) + " bars");
    }
    if (!differ.Horizon) {
        out << ", trades followed for " << first.Horizon << (first.Horizon == 1 ? " bar" : " bars");
    }
    if (!differ.Seed) {
        out << ", seed " << first.Seed;
    }
    out << ".\nThe short-term signal beside the coin flip with the same levels (in pips). The older part of each "
           "test\nchooses; its newest "
        << heldPercent
        << " % of steps are held back, and the steps between, whose trades ran into them,\ncount in neither.\n\n";
    std::vector<std::string> header = {"file", "stop loss", "take profit", "decimals"};
    // Adds only the columns that differ, always in the order seed, step, horizon; the header and
    // every row use it, so the columns line up.
    const auto addRunCells = [&](std::vector<std::string>& row, const std::string& seed, const std::string& step,
                                 const std::string& horizon) {
        for (const auto& [shown, text] :
             {std::pair{differ.Seed, seed}, std::pair{differ.Step, step}, std::pair{differ.Horizon, horizon}}) {
            if (shown) {
                row.push_back(text);
            }
        }
    };
    addRunCells(header, "seed", "step", "horizon");
    for (const char* part : {"older steps", "held-back steps"}) {
        header.insert(header.end(), {"|", part, "trades", "win rate", "95% interval", "coin flip", "pips/trade"});
    }
    std::vector<std::vector<std::string>> table = {header};
    for (const backtest::TGridCell& cell : cells) {
        const backtest::TStepsRun& r = cell.Run;
        // "* " or two spaces, so that the names stay aligned; the header's "  file" is indented to
        // match.
        std::vector<std::string> row = {(cell.Best ? "* " : "  ") + r.File, std::to_string(r.Settings.StopLossPips),
                                        std::to_string(r.Settings.TakeProfitPips), std::to_string(r.Settings.Decimals)};
        addRunCells(row, std::to_string(r.Seed), std::to_string(r.Step), std::to_string(r.Horizon));
        for (const backtest::TGridPart* part : {&cell.Older, &cell.Held}) {
            row.push_back("|");
            for (const std::string& text : TableCells(PartTexts(*part, backtest::kTableDecimals))) {
                row.push_back(text);
            }
        }
        table.push_back(row);
    }
    table.front().front() = "  file";
    WriteColumns(out, table, TAlign::Right);
    // Without any best cell, the footnote for the star gives way to this explanation.
    if (std::none_of(cells.begin(), cells.end(), [](const backtest::TGridCell& cell) { return cell.Best; })) {
        out << "\nNo cell has a trade on the older part: there is nothing to choose from.\n";
        return;
    }
    out << "\n* the best cell of its file: the most pips per trade on the older part. Its held-back figures are what\n"
           "  to expect of it; its older figures flatter it, as the best of many cells is chosen for its luck as much\n"
           "  as for its merit.\n";
}

}  // namespace

void WriteGridReport(std::ostream& out, TOutputFormat format, const std::vector<backtest::TGridCell>& cells,
                     int heldPercent)
{
    // Only the table differs in shape; Json and Csv share one list of fields per cell.
    if (format == TOutputFormat::Table) {
        WriteGridTable(out, cells, heldPercent);
        return;
    }
    for (const backtest::TGridCell& cell : cells) {
        const backtest::TStepsRun& r = cell.Run;
        std::vector<std::pair<std::string, std::string>> fields = {
            {"stop_loss", std::to_string(r.Settings.StopLossPips)},
            {"take_profit", std::to_string(r.Settings.TakeProfitPips)},
            {"decimals", std::to_string(r.Settings.Decimals)},
            {"seed", std::to_string(r.Seed)},
            {"step", std::to_string(r.Step)},
            {"horizon", std::to_string(r.Horizon)},
            {"steps", std::to_string(r.TotalSteps)},
            {"held_back_percent", std::to_string(heldPercent)},
            {"between_steps", std::to_string(cell.Between)},
            {"best", cell.Best ? "true" : "false"}};
        const TPartTexts older = PartTexts(cell.Older, backtest::kRecordDecimals);
        const TPartTexts held = PartTexts(cell.Held, backtest::kRecordDecimals);
        for (const auto& part : {Named("older_", older), Named("held_back_", held)}) {
            for (const auto& [name, value] : part) {
                fields.emplace_back(name, *value);
            }
        }
        if (format == TOutputFormat::Json) {
            out << "{\"file\":" << JsonString(r.File);
            for (const auto& [name, value] : fields) {
                // An empty text is written as null. Names go in unescaped, as each is a fixed
                // ASCII name.
                out << ",\"" << name << "\":" << (value.empty() ? "null" : value);
            }
            out << "}\n";
            continue;
        }
        // The CSV header comes once, before the first cell, and takes that cell's field names,
        // which are the same for every cell. An empty grid writes nothing at all.
        if (&cell == &cells.front()) {
            out << "file";
            for (const auto& field : fields) {
                out << ',' << field.first;
            }
            out << '\n';
        }
        out << CsvField(r.File);
        for (const auto& field : fields) {
            out << ',' << field.second;
        }
        out << '\n';
    }
}

}  // namespace cli
