#include "prices/PriceFileShape.h"

#include <array>
#include <cstdlib>

namespace prices {

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kWeek = 7 * kDay;

struct TFrameBars {
    const char* Name;
    std::int64_t Seconds;
};

// The calculation window's time frames, in the order of its list.
constexpr std::array<TFrameBars, 7> kFrameBars = {{{"5 Min", 5 * kMinute},
                                                   {"15 Min", 15 * kMinute},
                                                   {"30 Min", 30 * kMinute},
                                                   {"1 Hour", kHour},
                                                   {"4 Hours", 4 * kHour},
                                                   {"1 Day", kDay},
                                                   {"1 Week", kWeek}}};

// Time stamps written to the minute, or a clock change, may put a bar a little off its length.
bool Near(std::int64_t seconds, std::int64_t length) { return std::llabs(seconds - length) * 20 <= length; }

std::string Counted(std::int64_t count, const char* unit) { return std::to_string(count) + "-" + unit + " bars"; }

}  // namespace

std::optional<std::string> TimeFrameOfBars(std::int64_t seconds)
{
    for (const TFrameBars& frame : kFrameBars) {
        if (Near(seconds, frame.Seconds)) {
            return frame.Name;
        }
    }
    return std::nullopt;
}

std::string BarsName(std::int64_t seconds)
{
    // Months and years are of uneven length: a median gap of 28 to 31 days is a month.
    for (const std::int64_t months : {1, 3, 6}) {
        if (seconds >= months * 28 * kDay && seconds <= months * 31 * kDay) {
            return Counted(months, "month");
        }
    }
    if (seconds >= 365 * kDay && seconds <= 366 * kDay) {
        return Counted(1, "year");
    }
    for (const auto& [length, unit] :
         {std::pair{kWeek, "week"}, std::pair{kDay, "day"}, std::pair{kHour, "hour"}, std::pair{kMinute, "minute"}}) {
        const std::int64_t count = (seconds + length / 2) / length;
        if (count >= 1 && Near(seconds, count * length)) {
            return Counted(count, unit);
        }
    }
    return Counted(seconds, "second");
}

}  // namespace prices
