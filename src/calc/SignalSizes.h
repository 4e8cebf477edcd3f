#pragma once

#include <cstddef>

namespace calc {

// The smallest series a signal can be taught from: the percentages look at the last ten steps.
inline constexpr std::size_t kMinSignalPrices = 10;
// The most prices the long term learns from: the newest of a loaded history.
inline constexpr std::size_t kLongTermPrices = 50;
// Said of a series shorter than kMinSignalPrices.
inline constexpr const char* kTooFewSignalPricesText = "Not enough prices: a signal needs at least 10 prices.";

}  // namespace calc
