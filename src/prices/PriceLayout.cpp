/*
 * Reads the layout of a price line that has already been split into fields: which leading fields
 * hold its date and time, what moment they name, and whether a chosen column holds a price at all.
 * Small digit-group readers turn dates into yyyymmdd and times into hhmmss integers, and StampOf
 * joins them into one yyyymmddhhmmss number, caching each field's reading in TLineMoments between
 * calls. YearLastDate and DayFirstOf look at the first two fields to settle how a year-last date
 * orders day and month. HoldsNoPrice and NearestPriceLeftOf judge a column against the line's
 * other decimal numbers, and NumberedFields renders a line for the column prompt.
 */
#include "prices/PriceLayout.h"

#include "runtime/Convert.h"

#include <algorithm>
#include <charconv>

namespace prices {

namespace {

std::string_view Trimmed(std::string_view field)
{
    // Bytes up to the space (control characters and blanks) and double quotes are stripped from
    // both ends; bytes of 0x80 and above are kept, so a character of several bytes is never cut.
    const auto decoration = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"'; };
    while (!field.empty() && decoration(field.front())) {
        field.remove_prefix(1);
    }
    while (!field.empty() && decoration(field.back())) {
        field.remove_suffix(1);
    }
    return field;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// from_chars leaves value at 0 when the digits overflow an int, so such a group reads as 0 and
// then fails ValidDate.
int Number(std::string_view digits)
{
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Splits "a<sep>b<sep>c" into three digit groups; false for any other shape.
bool ThreeGroups(std::string_view text, char sep, std::string_view (&groups)[3])
{
    // The first two groups end at a separator and the third takes the rest, so "28.10.2011" gives
    // "28", "10", "2011", while "28.10.2011.5" fails because its last group holds a dot.
    for (int k = 0; k < 3; ++k) {
        const std::size_t end = k < 2 ? text.find(sep) : text.size();
        if (end == std::string_view::npos || !AllDigits(text.substr(0, end))) {
            return false;
        }
        groups[k] = text.substr(0, end);
        text.remove_prefix(k < 2 ? end + 1 : end);
    }
    return true;
}

bool ValidDate(int year, int month, int day)
{
    // Days are not checked against their month's length: 31.02.2011 passes.
    return year >= 1800 && year <= 2999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// yyyymmdd, or a date written with dots, slashes or dashes with the year first or last. A year
// last leaves the order of day and month open when both are 12 or less: `dayFirst` decides then.
std::optional<std::int64_t> DateOf(std::string_view text, bool dayFirst)
{
    // Eight digits read as yyyymmdd: "20170301" gives 20170301.
    if (text.size() == 8 && AllDigits(text)) {
        const int year = Number(text.substr(0, 4));
        const int month = Number(text.substr(4, 2));
        const int day = Number(text.substr(6, 2));
        return ValidDate(year, month, day) ? std::optional<std::int64_t>(year * 10000 + month * 100 + day)
                                           : std::nullopt;
    }
    // The first separator that splits the text into three digit groups decides; a group shape that
    // fits neither year first nor year last ends the search.
    for (const char sep : {'.', '/', '-'}) {
        std::string_view groups[3];
        if (!ThreeGroups(text, sep, groups)) {
            continue;
        }
        int year = 0;
        int month = 0;
        int day = 0;
        if (groups[0].size() == 4 && groups[1].size() <= 2 && groups[2].size() <= 2) {
            year = Number(groups[0]);
            month = Number(groups[1]);
            day = Number(groups[2]);
        } else if (groups[2].size() == 4 && groups[0].size() <= 2 && groups[1].size() <= 2) {
            year = Number(groups[2]);
            // A first group over 12 can only be a day, and a second group over 12 makes the first
            // the month; only when both are 12 or less does dayFirst choose, so "03/04/2011" is 3
            // April when dayFirst is set and 4 March otherwise.
            const bool monthFirst = Number(groups[0]) > 12 ? false : Number(groups[1]) > 12 ? true : !dayFirst;
            month = Number(groups[monthFirst ? 0 : 1]);
            day = Number(groups[monthFirst ? 1 : 0]);
        } else {
            return std::nullopt;
        }
        return ValidDate(year, month, day) ? std::optional<std::int64_t>(year * 10000 + month * 100 + day)
                                           : std::nullopt;
    }
    return std::nullopt;
}

// hh:mm, hh:mm:ss (seconds may carry a fraction), either with AM or PM, or hhmmss when `compact`
// allows it.
std::optional<std::int64_t> TimeOf(std::string_view text, bool compact)
{
    int parts[3] = {0, 0, 0};
    int afternoon = -1;  // -1: a 24-hour time; 0: AM; 1: PM
    // Both suffixes are tried in turn; the size check keeps a bare "AM" from emptying the text.
    for (const auto& [suffix, pm] : {std::pair{std::string_view("AM"), 0}, std::pair{std::string_view("PM"), 1}}) {
        if (text.size() > 2 && (text.ends_with(suffix) || text.ends_with(pm == 0 ? "am" : "pm"))) {
            afternoon = pm;
            text.remove_suffix(2);
            while (!text.empty() && text.back() == ' ') {
                text.remove_suffix(1);
            }
        }
    }
    if (compact && text.size() == 6 && AllDigits(text)) {
        parts[0] = Number(text.substr(0, 2));
        parts[1] = Number(text.substr(2, 2));
        parts[2] = Number(text.substr(4, 2));
    } else {
        // A fraction of a second is dropped only when everything after the point is digits.
        if (const std::size_t dot = text.find('.'); dot != std::string_view::npos && AllDigits(text.substr(dot + 1))) {
            text = text.substr(0, dot);
        }
        int count = 0;
        while (count < 3) {
            const std::size_t end = std::min(text.find(':'), text.size());
            const std::string_view group = text.substr(0, end);
            if (group.empty() || group.size() > 2 || !AllDigits(group)) {
                return std::nullopt;
            }
            parts[count++] = Number(group);
            if (end == text.size()) {
                break;
            }
            text.remove_prefix(end + 1);
        }
        // One group alone, as in "10", is no time, so a lone integer field never reads as one.
        if (count < 2 || text.find(':') != std::string_view::npos) {
            return std::nullopt;
        }
    }
    // Seconds up to 60 allow a leap second; a 12-hour time needs an hour from 1 to 12.
    if (parts[0] > 24 || parts[1] > 59 || parts[2] > 60 || (afternoon >= 0 && (parts[0] < 1 || parts[0] > 12))) {
        return std::nullopt;
    }
    if (afternoon >= 0) {
        // 12 AM becomes 0 and 12 PM stays 12: "6:55 PM" gives 6 % 12 + 12 = 18, so 185500.
        parts[0] = parts[0] % 12 + 12 * afternoon;
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

struct TMoment {
    std::optional<std::int64_t> Date;
    std::optional<std::int64_t> Time;
};

// A field that is a date, a time, or a date and a time together ("2011-10-28 18:55:00",
// "2011-10-28T18:55", "20170301 000000"). `afterDate` also takes a bare hhmmss.
std::optional<TMoment> MomentOf(std::string_view field, bool afterDate, bool dayFirst = false)
{
    field = Trimmed(field);
    if (const auto date = DateOf(field, dayFirst)) {
        return TMoment{date, std::nullopt};
    }
    if (const auto time = TimeOf(field, afterDate)) {
        return TMoment{std::nullopt, time};
    }
    // Otherwise the field is split at its first space or T, and the time part may then be compact:
    // "20170301 000000" gives date 20170301 and time 0.
    const std::size_t split = field.find_first_of(" T");
    if (split == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = field.substr(split + 1);
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    const auto date = DateOf(field.substr(0, split), dayFirst);
    const auto time = TimeOf(rest, true);
    if (!date || !time) {
        return std::nullopt;
    }
    return TMoment{date, time};
}

// The number a field holds, with a decimal comma read as a point; nullopt for anything else.
std::optional<double> NumberIn(std::string_view field, bool& hasDecimals)
{
    field = Trimmed(field);
    std::string scratch;
    // hasDecimals comes from the text alone and is set even when the text then proves no number.
    hasDecimals = field.find_first_of(".,") != std::string_view::npos;
    double value = 0;
    if (!rt::TryStrToFloat(WithDecimalPoint(field, kSemicolonOrTab, scratch), value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool YearLastDate(const std::vector<std::string_view>& fields)
{
    // Only the first two fields are looked at, and only their part before a space or T, so
    // "28.10.2011 18:55" counts.
    for (std::size_t k = 0; k < std::min<std::size_t>(fields.size(), 2); ++k) {
        std::string_view text = Trimmed(fields[k]);
        text = text.substr(0, text.find_first_of(" T"));
        for (const char sep : {'.', '/', '-'}) {
            std::string_view groups[3];
            if (ThreeGroups(text, sep, groups) && groups[2].size() == 4 && groups[0].size() <= 2 &&
                groups[1].size() <= 2) {
                return true;
            }
        }
    }
    return false;
}

std::optional<bool> DayFirstOf(const std::vector<std::string_view>& fields)
{
    for (std::size_t k = 0; k < std::min<std::size_t>(fields.size(), 2); ++k) {
        std::string_view text = Trimmed(fields[k]);
        text = text.substr(0, text.find_first_of(" T"));
        for (const char sep : {'.', '/', '-'}) {
            std::string_view groups[3];
            if (ThreeGroups(text, sep, groups) && groups[2].size() == 4 && groups[0].size() <= 2 &&
                groups[1].size() <= 2) {
                // A decided order returns at once; a date with both groups 12 or less lets the
                // search go on to the next separator or field.
                if (Number(groups[0]) > 12) {
                    return true;
                }
                if (Number(groups[1]) > 12) {
                    return false;
                }
            }
        }
    }
    return std::nullopt;
}

std::size_t LeadingDateTimeFields(const std::vector<std::string_view>& fields)
{
    std::size_t count = 0;
    bool afterDate = false;
    // At most three fields take part, and afterDate lets a bare hhmmss count only right after a
    // field that held a date alone. dayFirst stays at its default, since either order of day and
    // month gives a valid date or neither does.
    while (count < fields.size() && count < 3) {
        const auto moment = MomentOf(fields[count], afterDate);
        if (!moment) {
            break;
        }
        afterDate = moment->Date && !moment->Time;
        ++count;
    }
    // After a date, whatever is not a number still belongs to the moment or names the instrument
    // ("10:00 AM", "EST", "EURUSD"): the prices begin after it.
    while (count > 0 && count < fields.size() && count < 4) {
        bool hasDecimals = false;
        if (Trimmed(fields[count]).empty() || NumberIn(fields[count], hasDecimals)) {
            break;  // an empty cell is a number left out
        }
        ++count;
    }
    // For "2011.10.28", "18:55", "EURUSD", "1.2345" the moments give 2, the name makes it 3, and
    // the prices start at field 3.
    return count;
}

std::optional<std::int64_t> TimeStampOf(const std::vector<std::string_view>& fields, bool dayFirst)
{
    // A fresh TLineMoments holds no readings yet, so each call parses every leading field anew;
    // reusing one TLineMoments across lines through StampOf spares that.
    TLineMoments moments(LeadingDateTimeFields(fields));
    return moments.StampOf(fields, dayFirst);
}

std::optional<std::int64_t> TLineMoments::StampOf(const std::vector<std::string_view>& fields, bool dayFirst)
{
    std::optional<std::int64_t> date;
    std::int64_t time = 0;
    bool afterDate = false;
    for (std::size_t k = 0; k < std::min(count_, fields.size()); ++k) {
        TField& field = last_[k];
        // A field is parsed again only when its text, the day order or whether it follows a bare
        // date differs from what its cached entry was read with; otherwise the stored date and
        // time stand.
        if (!field.Read || field.Text != fields[k] || field.DayFirst != dayFirst || field.AfterDate != afterDate) {
            const auto moment = MomentOf(fields[k], afterDate, dayFirst);
            field.Text.assign(fields[k]);
            field.DayFirst = dayFirst;
            field.AfterDate = afterDate;
            field.Read = true;
            field.Date = moment ? moment->Date : std::nullopt;
            field.Time = moment ? moment->Time : std::nullopt;
        }
        // A later field's date or time replaces an earlier one, and fields that read as neither
        // leave afterDate as it was, so a name between a date and a compact time does not block
        // the time.
        if (field.Date) {
            date = field.Date;
        }
        if (field.Time) {
            time = *field.Time;
        }
        if (field.Date || field.Time) {
            afterDate = field.Date && !field.Time;
        }
    }
    // No date means no stamp, while a missing time counts as 0: 20111028 and 185500 give
    // 20111028185500.
    if (!date) {
        return std::nullopt;
    }
    return *date * 1000000 + time;
}

bool HoldsNoPrice(const std::vector<std::string_view>& fields, std::size_t column)
{
    // A column beyond the line's fields is not judged here.
    if (column >= fields.size()) {
        return false;
    }
    bool wholeHasDecimals = false;
    const auto value = NumberIn(fields[column], wholeHasDecimals);
    // Only a whole number can be judged no price; a value written with decimals, or no number at
    // all, keeps the column.
    if (!value || wholeHasDecimals) {
        return false;
    }
    std::optional<double> low;
    std::optional<double> high;
    for (std::size_t k = LeadingDateTimeFields(fields); k < fields.size(); ++k) {
        bool hasDecimals = false;
        const auto other = k == column ? std::nullopt : NumberIn(fields[k], hasDecimals);
        // The yardstick is the positive numbers with decimals among the price fields other than
        // the column.
        if (other && hasDecimals && *other > 0) {
            low = std::min(low.value_or(*other), *other);
            high = std::max(high.value_or(*other), *other);
        }
    }
    // With closes near 1.2345 and a column holding 2345, 2345 exceeds 10 × the highest close, so
    // the column holds no price; a line without other decimal numbers keeps the column.
    return low && (*value > 10 * *high || *value * 10 < *low);
}

std::size_t NearestPriceLeftOf(const std::vector<std::string_view>& fields, std::size_t column)
{
    // Walks leftward from just before the column down to the first field after the date and time,
    // returning the first number with decimals; a column past the end starts at the last field.
    for (std::size_t k = std::min(column, fields.size()); k-- > LeadingDateTimeFields(fields);) {
        bool hasDecimals = false;
        if (NumberIn(fields[k], hasDecimals) && hasDecimals) {
            return k;
        }
    }
    // Finding nothing leaves the column as it was.
    return column;
}

std::string NumberedFields(const std::vector<std::string_view>& fields)
{
    constexpr std::size_t kShownMax = 16;
    constexpr std::size_t kWidthMax = 24;
    std::string text;
    // Only the first 16 fields are shown, each cut to 24 bytes, as "[0] 2011.10.28  [1] 18:55".
    for (std::size_t k = 0; k < fields.size() && k < kShownMax; ++k) {
        std::string_view shown = rt::TrimControl(fields[k]);
        if (shown.size() > kWidthMax) {
            std::size_t cut = kWidthMax;
            // The cut moves back while the byte at it continues a UTF-8 character, so that
            // character is left out whole.
            while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
                --cut;  // not inside a character of several bytes
            }
            shown = shown.substr(0, cut);
        }
        std::string field(shown);
        std::replace_if(
            field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, '?');
        text += (k == 0 ? "[" : "  [") + std::to_string(k) + "] " + field;
    }
    if (fields.size() > kShownMax) {
        text += "  ...";
    }
    return text;
}

}  // namespace prices
