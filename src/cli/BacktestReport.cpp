#include "cli/Reports.h"

#include "backtest/StepsFile.h"
#include "runtime/Convert.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace cli {

namespace {

std::string Count(std::size_t value) { return std::to_string(value); }

// A ratio, rounded; a rounded zero keeps no sign.
std::string Ratio(double value, int decimals)
{
    const std::string text = rt::FormatFixed(value, decimals);
    return text.find_first_not_of("-0.") == std::string::npos ? text.substr(text.front() == '-' ? 1 : 0) : text;
}

}  // namespace

std::vector<TBacktestRow> BacktestRows(const std::vector<backtest::TStepResult>& steps, TFigureDecimals decimals)
{
    const auto Percent = [&](double share) { return Ratio(100 * share, decimals.Percent); };
    std::vector<TBacktestRow> rows;
    for (const backtest::TTradeKind& kind : backtest::kTradeKinds) {
        const backtest::TSummary s = backtest::Summarise(steps, kind.Which);
        const bool decided = s.Decided() > 0;
        rows.push_back({kind.Name, Count(s.Trades() + s.NoTrade), Count(s.Buy), Count(s.Sell), Count(s.NoTrade),
                        Count(s.Wins), Count(s.Losses), Count(s.Open), decided ? Percent(s.WinShare()) : "",
                        decided ? Percent(s.WinRate.Low) : "", decided ? Percent(s.WinRate.High) : "",
                        s.Trades() > 0 ? Ratio(s.MeanPips, decimals.Ratio) : "", backtest::PipsText(s.TotalPips),
                        backtest::PipsText(s.Drawdown),
                        s.HasProfitFactor() ? Ratio(s.ProfitFactor(), decimals.Ratio) : "",
                        decided ? Ratio(s.Expectancy(), decimals.Ratio) : "", Count(s.LongestLosingStreak)});
    }
    return rows;
}

namespace {

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

constexpr TFigureDecimals kMachineDecimals{2, 3};

// Which test the figures are of, in every format.
struct TTestFields {
    std::string Shard, Steps;
};
TTestFields TestFields(const std::vector<backtest::TStepResult>& steps, const backtest::TBacktestOptions& options)
{
    return {std::to_string(options.Shard) + "/" + std::to_string(options.Shards), std::to_string(steps.size())};
}

// The row's figures under their machine names, in the order of the CSV header.
std::vector<std::pair<const char*, const std::string*>> Named(const TBacktestRow& r)
{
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
    if (options.Shards > 1) {
        out << ", shard " << options.Shard << "/" << options.Shards;
    }
    out << ": " << Plural(steps.size(), "step", "steps") << ", "
        << (options.Step == 1 ? std::string("every bar") : "every " + std::to_string(options.Step) + " bars")
        << ", trades followed for " << Plural(options.Horizon, "bar", "bars") << ", stop loss "
        << options.Settings.StopLossPips << " / take profit " << options.Settings.TakeProfitPips << " pips ("
        << options.Settings.Decimals << " decimals; the long term 1.5 times both).\n\n";
    std::vector<std::vector<std::string>> table = {{"signal", "buy", "sell", "notrade", "won", "lost", "open",
                                                    "win rate", "95% interval", "pips/trade", "total pips", "drawdown",
                                                    "profit factor", "expectancy", "losing streak"}};
    const auto orDash = [](const std::string& text, const char* suffix = "") {
        return text.empty() ? std::string("-") : text + suffix;
    };
    for (const TBacktestRow& r : BacktestRows(steps, {1, 2})) {
        table.push_back({r.Kind, r.Buys, r.Sells, r.NoTrade, r.Won, r.Lost, r.Open, orDash(r.WinRate, "%"),
                         r.WinRate.empty() ? "-" : r.WinRateLow + "%.." + r.WinRateHigh + "%", orDash(r.PipsPerTrade),
                         r.TotalPips, r.Drawdown, orDash(r.ProfitFactor), orDash(r.Expectancy), r.LosingStreak});
    }
    WriteColumns(out, table, TAlign::Right);
}

void WriteBacktestJson(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                       const backtest::TBacktestOptions& options)
{
    const TTestFields test = TestFields(steps, options);
    for (const TBacktestRow& r : BacktestRows(steps, kMachineDecimals)) {
        out << "{\"file\":" << JsonString(file) << ",\"shard\":" << JsonString(test.Shard)
            << ",\"steps\":" << test.Steps << ",\"kind\":" << JsonString(r.Kind);
        for (const auto& [name, value] : Named(r)) {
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
    for (const auto& [name, value] : Named(TBacktestRow{})) {
        out << ',' << name;
    }
    out << '\n';
    for (const TBacktestRow& r : BacktestRows(steps, kMachineDecimals)) {
        out << CsvField(file) << ',' << test.Shard << ',' << test.Steps << ',' << CsvField(r.Kind);
        for (const auto& [name, value] : Named(r)) {
            out << ',' << *value;
        }
        out << '\n';
    }
}

}  // namespace cli
