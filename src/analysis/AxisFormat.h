#pragma once

#include <cstdint>
#include <string>

namespace analysis {

// The chart's left-axis value format for prices of `decimals` decimals: "0." and one "0" per
// decimal ("0.0000" for 4).
std::string AxisValueFormat(std::int32_t decimals);

// The printf form of the same format ("%.4f"), as chart libraries take it.
std::string AxisLabelFormat(std::int32_t decimals);

}  // namespace analysis
