#pragma once

#include "prices/PriceFields.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the fields of a price line tell about the file's layout when no header names the close:
// where its date and time fields end, when the line was written, and whether a column holds a
// price at all.
namespace prices {

// How many of the line's first fields hold a date, a time or both ("2022.09.29", "13:43",
// "2011-10-28 18:55:00", "20170301 000000", "02/23/2010", "10:00 AM"), with any words after them;
// 0 when the line does not begin with a date or a time.
std::size_t LeadingDateTimeFields(const std::vector<std::string_view>& fields);

// The moment of the leading date and time fields as yyyymmddhhmmss, for ordering lines of one file.
// A date like 05/01/2024 is read month first, or day first with `dayFirst`.
std::optional<std::int64_t> TimeStampOf(const std::vector<std::string_view>& fields, bool dayFirst);

// TimeStampOf for every line of a file, whose first `count` fields hold the moment as
// LeadingDateTimeFields found them on its first line. A field repeated from the line before (the
// date of an intraday file) is not read again, so a long file's moments cost little.
class TLineMoments {
public:
    explicit TLineMoments(std::size_t count) : count_(std::min(count, kFieldsMax)) {}
    std::optional<std::int64_t> StampOf(const std::vector<std::string_view>& fields, bool dayFirst);

private:
    static constexpr std::size_t kFieldsMax = 4;  // as many as LeadingDateTimeFields takes
    struct TField {
        std::string Text;
        bool DayFirst = false;
        bool AfterDate = false;
        bool Read = false;
        std::optional<std::int64_t> Date;
        std::optional<std::int64_t> Time;
    };
    std::size_t count_;
    std::array<TField, kFieldsMax> last_{};
};

// Whether the line's date is written day first (20.03.2024: true), month first (03/20/2024:
// false), or cannot tell (05/01/2024, 2024-01-05, no date: nullopt).
std::optional<bool> DayFirstOf(const std::vector<std::string_view>& fields);

// Whether the line's date is written with its year last (20.03.2024, 03/20/2024), where the order of
// its day and month may be open.
bool YearLastDate(const std::vector<std::string_view>& fields);

// True when field `column` is a whole number at least ten times larger or smaller than every
// price-like number (one with a decimal separator) beside it: a volume or a count, not a price.
bool HoldsNoPrice(const std::vector<std::string_view>& fields, std::size_t column);

// The nearest field left of `column` whose number has a decimal separator; `column` when none.
std::size_t NearestPriceLeftOf(const std::vector<std::string_view>& fields, std::size_t column);

// "[0] 2011-10-28 18:55:00  [1] 1,41606  ...": the fields a column number names.
std::string NumberedFields(const std::vector<std::string_view>& fields);

}  // namespace prices
