#include "cli/Reports.h"

#include "runtime/Convert.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace cli {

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

}  // namespace cli
