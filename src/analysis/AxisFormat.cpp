#include "analysis/AxisFormat.h"

#include <algorithm>

namespace analysis {

namespace {
// Prices carry 1..5 decimals; anything else is held to what a label can sensibly show.
std::int32_t LabelDecimals(std::int32_t decimals) { return std::clamp(decimals, 0, 10); }
}  // namespace

std::string AxisValueFormat(std::int32_t decimals)
{
    return "0." + std::string(static_cast<std::size_t>(LabelDecimals(decimals)), '0');
}

std::string AxisLabelFormat(std::int32_t decimals) { return "%." + std::to_string(LabelDecimals(decimals)) + "f"; }

}  // namespace analysis
