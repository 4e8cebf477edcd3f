#include "prices/PriceDecimals.h"

#include "runtime/Convert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace prices {

namespace {

// A decimal text of this many significant digits or fewer reads back as itself (DBL_DIG).
constexpr int kExactDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimals of the shortest fixed-point text that reads back as `value`.
int ShortestDecimals(double value)
{
    // A double's longest fixed-point text: 309 digits before the point, 767 after.
    std::array<char, 1100> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc()) {
        return 0;
    }
    const std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::size_t point = written.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(written.size() - point - 1);
}

}  // namespace

int DecimalsOf(std::string_view text)
{
    text = rt::TrimControl(text);
    double value = 0;
    if (!rt::TryStrToFloat(text, value) || !std::isfinite(value)) {
        return 0;
    }
    if (text.find_first_of("eE") != std::string_view::npos) {
        return ShortestDecimals(value);
    }
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    const std::string_view fraction = text.substr(point + 1);
    const int written =
        static_cast<int>(std::find_if_not(fraction.begin(), fraction.end(), IsDigit) - fraction.begin());
    // Leading zeros are no significant digits; trailing ones are, as the file wrote them.
    const std::string_view whole = text.substr(0, point);
    int significant = written + static_cast<int>(std::count_if(whole.begin(), whole.end(), IsDigit));
    for (const char c : text) {
        if (c == '0' || c == '.' || c == '-' || c == '+') {
            significant -= c == '0' ? 1 : 0;
            continue;
        }
        break;
    }
    if (significant <= kExactDigits) {
        return written;
    }
    return std::min(written, ShortestDecimals(value));
}

}  // namespace prices
