#pragma once

#include <cstddef>

namespace calc {

// The short term's prices: the newest ten, a row of the calculation window.
inline constexpr std::size_t kShortTermPrices = 10;
// The steps among the newest prices that the buy and sell percentages weigh.
inline constexpr std::size_t kWeightedSteps = 10;
// The smallest series a signal can be taught from: the percentages look at the last ten steps.
inline constexpr std::size_t kMinSignalPrices = kWeightedSteps;
// The most prices the long term learns from: the newest of a loaded history.
inline constexpr std::size_t kLongTermPrices = 50;
// The long term places its stop-loss and take-profit levels this many times farther.
inline constexpr double kLongTermLevelFactor = 1.5;
// Said of a series shorter than kMinSignalPrices.
inline constexpr const char* kTooFewSignalPricesText = "Not enough prices: a signal needs at least 10 prices.";

}  // namespace calc
