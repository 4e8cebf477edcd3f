#pragma once

#include <string_view>

namespace prices {

// How many decimals a price is written with: the digits after its decimal point, trailing zeros
// included ("105.590" has 3). Spreadsheets write some prices longer than their number
// ("1.4160600000000001"); such a text counts as the shortest text of the same number ("1.41606",
// 5). 0 for a whole number and for a text that is no number. The text has a decimal point, not a
// comma (as the readers hand their fields on).
int DecimalsOf(std::string_view text);

}  // namespace prices
