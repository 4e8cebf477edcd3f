#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace prices {

// What a price file shows of its prices beyond their values: how many decimals they are written
// with and how far apart its bars are.
struct TPriceFileShape {
    int Decimals = 0;                        // the most decimals among the closes read
    std::optional<std::int64_t> BarSeconds;  // the median gap between the lines' moments, where they have them

    bool operator==(const TPriceFileShape&) const = default;
};

// The time frame of the calculation window whose bars are `seconds` long ("1 Hour" for 3600), as
// its list names them; nullopt for bars that fit none (a minute, a month).
std::optional<std::string> TimeFrameOfBars(std::int64_t seconds);

// What people call such bars: "1-minute bars", "4-hour bars", "1-day bars", "1-month bars".
std::string BarsName(std::int64_t seconds);

}  // namespace prices
