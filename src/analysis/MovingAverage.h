#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Moving averages of the long-term prices. Each starts from a seed, the plain average of the
// first N prices at position N - 1 (not drawn), and draws one point per position N .. n - 1,
// moved H positions to the right (left for a negative H).
namespace analysis {

enum class TMAType : std::int32_t { Simple = 0, Exponential = 1, Smoothed = 2, Weighted = 3 };

// The average's title in the chart: "SMA", "EMA", "Smoothed MA", "WMA".
const char* MATitle(TMAType type);

struct TMAPoint {
    double X = 0;  // the position plus the shift
    double Y = 0;
};

// A period below 1 or above the number of prices gives no points and reads nothing.
std::vector<TMAPoint> BuildSimpleMA(std::int32_t period, std::int32_t shift, std::span<const double> prices);
std::vector<TMAPoint> BuildExponentialMA(std::int32_t period, std::int32_t shift, std::span<const double> prices);
std::vector<TMAPoint> BuildSmoothedMA(std::int32_t period, std::int32_t shift, std::span<const double> prices);
std::vector<TMAPoint> BuildWeightedMA(std::int32_t period, std::int32_t shift, std::span<const double> prices);
std::vector<TMAPoint> BuildMA(TMAType type, std::int32_t period, std::int32_t shift, std::span<const double> prices);

}  // namespace analysis
