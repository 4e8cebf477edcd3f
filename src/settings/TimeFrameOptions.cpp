#include "settings/TimeFrameOptions.h"

#include "runtime/AppPaths.h"
#include "runtime/Convert.h"
#include "runtime/IniFile.h"

#include <algorithm>

namespace settings {

namespace {
const char* const kSection = "Main";
}

std::optional<std::int32_t> TimeFrameIndexOf(std::string_view name)
{
    const auto* at = std::find(kTimeFrameNames.begin(), kTimeFrameNames.end(), name);
    if (at == kTimeFrameNames.end()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(at - kTimeFrameNames.begin());
}

std::string SettingsFilePath(const rt::TAppPaths& paths) { return paths.DataPath("SYS"); }

void ReadTimeFrameOptions(const std::string& path, std::int32_t index, std::int32_t& stopLoss, std::int32_t& takeProfit,
                          std::int32_t& decimals)
{
    ReadTimeFrameOptions(rt::TIniFile(path).ReadSection(kSection), index, stopLoss, takeProfit, decimals);
}

void ReadTimeFrameOptions(const rt::TIniSection& main, std::int32_t index, std::int32_t& stopLoss,
                          std::int32_t& takeProfit, std::int32_t& decimals)
{
    if (index >= 0 && index < kTimeFrameCount) {
        stopLoss = kDefaultStopLoss[static_cast<std::size_t>(index)];
        takeProfit = kDefaultTakeProfit[static_cast<std::size_t>(index)];
    }
    const std::string suffix = rt::IntToStr(index);
    // A negative distance, edited in by hand, reads as the default like a value that is no number.
    const auto distance = [&main](const std::string& key, std::int32_t defaultValue) {
        const std::int32_t value = main.Integer(key, defaultValue);
        return value < 0 ? defaultValue : value;
    };
    stopLoss = distance("StopLoss" + suffix, stopLoss);
    takeProfit = distance("TakeProfit" + suffix, takeProfit);
    decimals = main.Integer("Decimals", kDefaultDecimals);
    // A hand-edited or foreign value would make every pip distance wrong by powers of ten.
    if (decimals < 1 || decimals > 5) {
        decimals = kDefaultDecimals;
    }
}

void WriteTimeFrameOptions(const std::string& path, std::int32_t index, std::int32_t stopLoss, std::int32_t takeProfit,
                           std::int32_t decimals)
{
    const rt::TIniFile ini(path);
    const std::string suffix = rt::IntToStr(index);
    // One replacement of the file for the three keys: never half of them written.
    ini.WriteStrings(kSection, {{"StopLoss" + suffix, rt::IntToStr(stopLoss)},
                                {"TakeProfit" + suffix, rt::IntToStr(takeProfit)},
                                {"Decimals", rt::IntToStr(decimals)}});
}

}  // namespace settings
