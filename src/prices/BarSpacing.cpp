/*
 * Turns yyyymmddhhmmss stamps into seconds through a count of civil days, and keeps a histogram of
 * the gaps between successive distinct moments, which MedianSeconds walks to reach the middle gap.
 */
#include "prices/BarSpacing.h"

#include <cstdlib>

namespace prices {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kExactUpTo = 2 * kDay;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Years counted from March put the leap day last. 1970-03-01: yearOfEra 370, dayOfYear 0,
    // dayOfEra 135139, plus 4 eras of 146097, minus 719468 gives 59, which is 31 + 28.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::int64_t SecondsOf(std::int64_t stamp)
{
    // 20240320143005 splits into date 20240320 and time 143005, that is 14 h 30 min 5 s.
    const std::int64_t date = stamp / 1000000;
    const std::int64_t time = stamp % 1000000;
    return DaysFromCivil(date / 10000, date / 100 % 100, date % 100) * kDay + time / 10000 * kHour +
           time / 100 % 100 * 60 + time % 100;
}

void TBarSpacing::Add(std::int64_t stamp)
{
    const std::int64_t seconds = SecondsOf(stamp);
    // The first call only records its moment, and an equal moment adds nothing; the absolute value
    // gives a file running backwards the same gaps.
    if (last_ && *last_ != seconds) {
        std::int64_t gap = std::llabs(seconds - *last_);
        if (gap > kExactUpTo) {
            // Rounded to the nearest hour: 258600 s becomes 72 h, 259200 s.
            gap = (gap + kHour / 2) / kHour * kHour;
        }
        ++gaps_[gap];
        ++count_;
    }
    last_ = seconds;
}

std::optional<std::int64_t> TBarSpacing::MedianSeconds() const
{
    if (count_ == 0) {
        return std::nullopt;
    }
    // The lower middle one of an even count: of a day and a weekend, the day.
    std::uint64_t before = (count_ - 1) / 2;
    // Gaps {86400: 2, 259200: 1}: before is 1, the first bucket holds 2 > 1, so the median is
    // 86400.
    for (const auto& [gap, count] : gaps_) {
        if (before < count) {
            return gap;
        }
        before -= count;
    }
    return std::nullopt;
}

}  // namespace prices
