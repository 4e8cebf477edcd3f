/*
 * Parses arbitrary text as the INI section Main and reads the time-frame options for each index
 * from -1 to kTimeFrameCount. Every read must give decimals of 1 to 5 and no negative stop loss or
 * take profit.
 */
#include "FuzzSupport.h"
#include "runtime/IniFile.h"
#include "settings/TimeFrameOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const rt::TIniSection main = rt::TIniFile::ParseSection(fuzz::TextOf(data, size), "Main");
    for (std::int32_t index = -1; index <= settings::kTimeFrameCount; ++index) {
        std::int32_t stopLoss = 7;
        std::int32_t takeProfit = 9;
        // Decimals start at 0, outside 1..5, so the check fails unless the reader sets them.
        std::int32_t decimals = 0;
        settings::ReadTimeFrameOptions(main, index, stopLoss, takeProfit, decimals);
        fuzz::Require(decimals >= 1 && decimals <= 5, "decimals are one of the list's");
        fuzz::Require(stopLoss >= 0 && takeProfit >= 0, "no negative distance");
    }
    return 0;
}
