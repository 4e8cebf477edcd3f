#include "cli/Reports.h"

#include "runtime/Convert.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace cli {

namespace {

std::string Percent(double share) { return rt::FormatFixed(100 * share, 1) + "%"; }

}  // namespace

void WriteSignalTable(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals)
{
    std::vector<std::vector<std::string>> table = {
        {"file", "term", "signal", "predicted", "stop loss", "take profit", "buy %", "sell %"}};
    for (const TSignalRow& r : SignalRows(files, decimals)) {
        table.push_back({r.File, r.Term, r.Signal, r.Predicted, r.StopLoss, r.TakeProfit, r.Buy, r.Sell});
    }
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& line : table) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], line[c].size());
        }
    }
    for (const auto& line : table) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            out << line[c] << std::string(widths[c] - line[c].size() + (c + 1 < line.size() ? 2 : 0), ' ');
        }
        out << '\n';
    }
}

void WriteBacktestTable(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                        const backtest::TBacktestOptions& options)
{
    out << "Walk-forward test of " << file;
    if (options.Shards > 1) {
        out << ", shard " << options.Shard << "/" << options.Shards;
    }
    out << ": " << steps.size() << " steps, every " << options.Step << " bar(s), trades followed for "
        << options.Horizon << " bars, stop loss " << options.Settings.StopLossPips << " / take profit "
        << options.Settings.TakeProfitPips << " pips (" << options.Settings.Decimals
        << " decimals; the long term 1.5 times both).\n\n";
    char line[512];
    std::snprintf(line, sizeof line, "%-11s %6s %6s %8s %6s %6s %6s %9s %17s %12s\n", "signal", "buy", "sell",
                  "notrade", "won", "lost", "open", "win rate", "95% interval", "pips/trade");
    out << line;
    for (const backtest::TTradeKind& kind : backtest::kTradeKinds) {
        const backtest::TSummary s = backtest::Summarise(steps, kind.Which);
        std::snprintf(line, sizeof line, "%-11s %6zu %6zu %8zu %6zu %6zu %6zu %9s %8s..%-8s %12s\n", kind.Name, s.Buy,
                      s.Sell, s.NoTrade, s.Wins, s.Losses, s.Open,
                      s.Decided() > 0 ? Percent(s.WinShare()).c_str() : "-", Percent(s.WinRate.Low).c_str(),
                      Percent(s.WinRate.High).c_str(), rt::FormatFixed(s.MeanPips, 1).c_str());
        out << line;
    }
}

}  // namespace cli
