/*
 * Turns each file's signals into report rows that the table and JSON writers share, two per file
 * with "short" always before "long". Prices take the caller's decimals and lose the padding; buy
 * and sell percentages always take two decimals.
 */
#include "cli/Reports.h"

#include "runtime/Convert.h"

namespace cli {

namespace {

// The price format pads to four characters; a record has no use for the padding.
std::string Price(double value, std::int32_t decimals)
{
    const std::string text = rt::FormatPrice(value, decimals);
    // Clamping to the size makes an all-blank text give an empty string instead of making substr
    // throw; " 1.5" becomes "1.5".
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

TSignalRow Row(const std::string& file, const char* term, const calc::TSignalOutput& out, std::int32_t decimals)
{
    // A no-trade row keeps empty stop-loss and take-profit texts, which the JSON writer prints as
    // null.
    const bool trade = out.Decision.Signal != calc::kNoTrade;
    return {file,
            term,
            calc::SignalName(out.Decision.Signal),
            Price(out.Predicted, decimals),
            trade ? Price(out.Decision.StopLoss, decimals) : "",
            trade ? Price(out.Decision.TakeProfit, decimals) : "",
            rt::FormatFixed(out.Decision.Buy, 2),
            rt::FormatFixed(out.Decision.Sell, 2)};
}

}  // namespace

std::vector<TSignalRow> SignalRows(const std::vector<TFileSignals>& files, std::int32_t decimals)
{
    std::vector<TSignalRow> rows;
    for (const TFileSignals& file : files) {
        // WriteSignalJson reads rows in pairs i and i+1 as one file's line, so both rows of a file
        // must stay adjacent.
        rows.push_back(Row(file.File, "short", file.Signals.Short, decimals));
        rows.push_back(Row(file.File, "long", file.Signals.Long, decimals));
    }
    return rows;
}

}  // namespace cli
