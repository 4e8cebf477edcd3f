#pragma once

#include "calc/CalcFile.h"
#include "calc/SignalLog.h"
#include "runtime/Convert.h"
#include "settings/TimeFrameOptions.h"

#include <cstdint>
#include <string>

// Version n of every file kind the kill test writes, so a reader can tell which version a file
// holds and whether it holds all of it.
namespace killtest {

inline calc::TCalcFileRecord CalcVersion(std::int64_t n)
{
    calc::TCalcFileRecord record;
    for (std::size_t i = 0; i < record.ShortPrices.size(); ++i) {
        record.ShortPrices[i] = rt::IntToStr(n) + "." + rt::IntToStr(static_cast<long long>(i));
        record.LongPrices[i] = record.ShortPrices[i];
    }
    record.ShortAddText = rt::IntToStr(n);
    // A size that changes from version to version, so a short file cannot pass for a whole one.
    record.LongSeries.assign(static_cast<std::size_t>(n % 51), static_cast<double>(n) / 4);
    record.TimeFrame = static_cast<std::int32_t>(n % 7);
    record.PredictedPriceLongText = "version " + rt::IntToStr(n);
    record.NotCalculated = n % 2 == 0;
    return record;
}

inline calc::TLogSection LogVersion(std::int64_t n, bool shortTerm)
{
    calc::TLogSection section;
    section.Computed = true;
    section.Signal = static_cast<std::int32_t>(n % 3);
    section.StopLossText = rt::IntToStr(n);
    section.TakeProfitText = rt::IntToStr(n + 1);
    section.PredictedText = (shortTerm ? "short " : "long ") + rt::IntToStr(n);
    section.BuyPercent = static_cast<float>(n % 100);
    section.SellPercent = static_cast<float>(100 - n % 100);
    return section;
}

inline std::string LogText(std::int64_t n) { return calc::SignalLogText(LogVersion(n, true), LogVersion(n, false)); }

// Settings version n writes time frame n % 7: stop loss n, take profit n + 1, decimals n % 5 + 1.
inline void WriteSettingsVersion(const std::string& path, std::int64_t n)
{
    settings::WriteTimeFrameOptions(path, static_cast<std::int32_t>(n % settings::kTimeFrameCount),
                                    static_cast<std::int32_t>(n), static_cast<std::int32_t>(n + 1),
                                    static_cast<std::int32_t>(n % 5 + 1));
}

}  // namespace killtest
