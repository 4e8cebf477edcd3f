/*
 * Builds Calculate's inputs from the settings and the price rows. LoadedRows turns a loaded
 * history into both rows and keeps the history itself. CalculateInputsOf copies the settings and
 * builds a term's input only when that term's row is present.
 */
#include "calc/CalculateInputs.h"

#include "runtime/Pips.h"

#include <algorithm>

namespace calc {

namespace {
constexpr std::size_t kRow = 10;
}  // namespace

TSignalRows LoadedRows(const std::vector<double>& history)
{
    if (history.size() < kMinSignalPrices) {
        throw rt::Exception(kTooFewSignalPricesText);
    }
    // Both rows get the same newest ten prices, and the whole history travels along for the long
    // term.
    const std::vector<double> newest(history.end() - static_cast<std::ptrdiff_t>(kRow), history.end());
    return {newest, newest, history};
}

TCalculateInputs CalculateInputsOf(const TSignalSettings& settings, const TSignalRows& rows)
{
    TCalculateInputs in;
    in.StopLossPips = settings.StopLossPips;
    in.TakeProfitPips = settings.TakeProfitPips;
    in.Decimals = settings.Decimals;
    // The pip divisor follows the decimals, so both terms use the same pip size.
    const std::int32_t divisor = rt::PipDivisorFor(in.Decimals);
    if (rows.Short) {
        in.Short = ShortTermInput(*rows.Short, in.StopLossPips, in.TakeProfitPips, divisor);
    }
    if (rows.Long) {
        const std::vector<double>& row = *rows.Long;
        std::vector<double> series = row;
        if (rows.History) {
            const std::vector<double>& history = *rows.History;
            // A history shorter than kLongTermPrices is used whole: 30 prices give a series of 30.
            const std::size_t n = std::min(history.size(), kLongTermPrices);
            series.assign(history.end() - static_cast<std::ptrdiff_t>(n), history.end());
        }
        // Indices 6 to 9 are the row's newest four prices, and index 9 is the newest, around which
        // the levels are set. The row must therefore hold ten prices.
        in.Long = LongTermInput(series, {row[kRow - 4], row[kRow - 3], row[kRow - 2], row[kRow - 1]}, row[kRow - 1],
                                in.StopLossPips, in.TakeProfitPips, divisor);
    }
    return in;
}

}  // namespace calc
