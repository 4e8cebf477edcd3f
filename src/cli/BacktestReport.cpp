/*
 * Writes a walk-forward test's summary in three output formats: an aligned text table, one JSON
 * object per kind, and a CSV with a header row. The JSON and CSV writers share two things, so
 * their fields line up: the shard and step count from TestFields, and the figures' names and order
 * from Named. The table takes its columns from backtest's own column list instead. Every figure is
 * a text already formatted by SummaryTextsOf, at the table's decimals or the record's.
 */
#include "cli/Reports.h"

#include "backtest/SummaryTexts.h"

#include <iterator>
#include <ostream>

namespace cli {

namespace {

// Plural(1, "step", "steps") gives "1 step"; Plural(0, ...) gives "0 steps".
std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Which test the figures are of, in every format.
struct TTestFields {
    std::string Shard, Steps;
};
TTestFields TestFields(const std::vector<backtest::TStepResult>& steps, const backtest::TBacktestOptions& options)
{
    return {std::to_string(options.Shard) + "/" + std::to_string(options.Shards), std::to_string(steps.size())};
}

// The row's figures under their machine names, in the order of the CSV header.
std::vector<std::pair<const char*, const std::string*>> Named(const backtest::TSummaryTexts& r)
{
    // The pointers point into `r`, so the list's values can be read only while `r` lives; the CSV
    // header uses only the names.
    return {{"signals", &r.Signals},
            {"buys", &r.Buys},
            {"sells", &r.Sells},
            {"notrade", &r.NoTrade},
            {"won", &r.Won},
            {"lost", &r.Lost},
            {"open", &r.Open},
            {"win_rate_percent", &r.WinRate},
            {"win_rate_low_percent", &r.WinRateLow},
            {"win_rate_high_percent", &r.WinRateHigh},
            {"pips_per_trade", &r.PipsPerTrade},
            {"total_pips", &r.TotalPips},
            {"largest_drawdown_pips", &r.Drawdown},
            {"profit_factor", &r.ProfitFactor},
            {"expectancy_pips", &r.Expectancy},
            {"longest_losing_streak", &r.LosingStreak}};
}

}  // namespace

void WriteBacktestTable(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                        const backtest::TBacktestOptions& options)
{
    out << "Walk-forward test of " << file;
    // A shard is named only when the test was split.
    if (options.Shards > 1) {
        out << ", shard " << options.Shard << "/" << options.Shards;
    }
    out << ": " << Plural(steps.size(), "step", "steps") << ", "
        << (options.Step == 1 ? std::string("every bar") : "every " + std::to_string(options.Step) + " bars")
        << ", trades followed for " << Plural(options.Horizon, "bar", "bars") << ", stop loss "
        << options.Settings.StopLossPips << " / take profit " << options.Settings.TakeProfitPips << " pips ("
        << options.Settings.Decimals << " decimals; the long term 1.5 times both).\n\n";
    // The first row is the header, "signal" followed by each of backtest's table columns. Each
    // later row starts with the kind's name.
    std::vector<std::vector<std::string>> table(1, {"signal"});
    table.front().insert(table.front().end(), std::begin(backtest::kTableColumns), std::end(backtest::kTableColumns));
    for (const backtest::TSummaryTexts& r : backtest::SummaryTextsOf(steps, backtest::kTableDecimals)) {
        table.push_back({r.Kind});
        const std::vector<std::string> cells = backtest::TableCellsOf(r);
        table.back().insert(table.back().end(), cells.begin(), cells.end());
    }
    WriteColumns(out, table, TAlign::Right);
}

void WriteBacktestJson(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                       const backtest::TBacktestOptions& options)
{
    const TTestFields test = TestFields(steps, options);
    for (const backtest::TSummaryTexts& r : backtest::SummaryTextsOf(steps, backtest::kRecordDecimals)) {
        out << "{\"file\":" << JsonString(file) << ",\"shard\":" << JsonString(test.Shard)
            << ",\"steps\":" << test.Steps << ",\"kind\":" << JsonString(r.Kind);
        for (const auto& [name, value] : Named(r)) {
            // An empty figure is written as null, because an empty text in its place would not be
            // valid JSON.
            out << ",\"" << name << "\":" << (value->empty() ? "null" : *value);
        }
        out << "}\n";
    }
}

void WriteBacktestCsv(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                      const backtest::TBacktestOptions& options)
{
    const TTestFields test = TestFields(steps, options);
    out << "file,shard,steps,kind";
    // Only the names are read here, so a default set of figures is enough to list the header.
    for (const auto& [name, value] : Named(backtest::TSummaryTexts{})) {
        out << ',' << name;
    }
    out << '\n';
    for (const backtest::TSummaryTexts& r : backtest::SummaryTextsOf(steps, backtest::kRecordDecimals)) {
        out << CsvField(file) << ',' << test.Shard << ',' << test.Steps << ',' << CsvField(r.Kind);
        for (const auto& [name, value] : Named(r)) {
            // Figures go out unquoted, and an empty one leaves an empty field; only the file and
            // the kind pass through CsvField.
            out << ',' << *value;
        }
        out << '\n';
    }
}

}  // namespace cli
