/*
 * Builds the four moving averages of a price series as chart points. Each public builder hands a
 * step function to Build. Build checks the period, seeds position period - 1 with the plain
 * average of the first period prices, then calls the step once per later position with the
 * averages so far. BuildMA picks the builder by type and falls back to the simple average.
 */
#include "analysis/MovingAverage.h"

#include "runtime/FloatMath.h"

#include <cstddef>

namespace analysis {

namespace {

// Runs `next(i, m)` for every drawn position i, m holding the averages so far (m[period - 1] is
// the seed); `next` returns m[i].
template <typename Next>
std::vector<TMAPoint> Build(std::int32_t period, std::int32_t shift, std::span<const double> v, Next next)
{
    std::vector<TMAPoint> points;
    const auto count = static_cast<std::int64_t>(v.size());
    // A period of 0, or one past the series (say 5 for four prices), returns no points before any
    // price is read.
    if (period < 1 || period > count) {
        return points;
    }
    const auto n = static_cast<std::size_t>(period);
    std::vector<double> m(v.size(), 0.0);
    double sum = 0;
    for (std::size_t j = 0; j < n; ++j) {
        sum += v[j];
    }
    m[n - 1] = rt::CheckFinite(sum / period);
    points.reserve(v.size() - n);
    for (std::size_t i = n; i < v.size(); ++i) {
        m[i] = rt::CheckFinite(next(i, m));
        // X is the position plus the shift: with period 3 and shift 2 the first point lies at 5.
        points.push_back({static_cast<double>(static_cast<std::int64_t>(i) + shift), m[i]});
    }
    return points;
}

}  // namespace

const char* MATitle(TMAType type)
{
    switch (type) {
    case TMAType::Exponential:
        return "EMA";
    case TMAType::Smoothed:
        return "Smoothed MA";
    case TMAType::Weighted:
        return "WMA";
    case TMAType::Simple:
        break;
    }
    return "SMA";
}

std::vector<TMAPoint> BuildSimpleMA(std::int32_t period, std::int32_t shift, std::span<const double> prices)
{
    return Build(period, shift, prices, [&](std::size_t i, const std::vector<double>& m) {
        // Slides the window: the newest price enters and the one period positions back leaves,
        // each weighted 1/period. For period 3, m[3] = m[2] + (p[3] - p[0]) / 3.
        return (prices[i] - prices[i - static_cast<std::size_t>(period)]) / period + m[i - 1];
    });
}

std::vector<TMAPoint> BuildExponentialMA(std::int32_t period, std::int32_t shift, std::span<const double> prices)
{
    // For period 9, k is 0.2, so each new price takes a fifth of the weight and the previous
    // average four fifths.
    const double k = 2.0 / (period + 1.0);
    return Build(period, shift, prices,
                 [&](std::size_t i, const std::vector<double>& m) { return prices[i] * k + (1 - k) * m[i - 1]; });
}

std::vector<TMAPoint> BuildSmoothedMA(std::int32_t period, std::int32_t shift, std::span<const double> prices)
{
    return Build(period, shift, prices, [&](std::size_t i, const std::vector<double>& m) {
        // Each step keeps (period - 1)/period of the previous average: for period 4, three
        // quarters of it plus a quarter of the new price.
        return ((period - 1) * m[i - 1] + prices[i]) / period;
    });
}

std::vector<TMAPoint> BuildWeightedMA(std::int32_t period, std::int32_t shift, std::span<const double> prices)
{
    // The weights 1..period sum to period(period+1)/2: 10 for period 4, where the newest price
    // weighs 4 and the oldest 1.
    const auto weights = static_cast<std::int64_t>(period + 1) * period / 2;
    return Build(period, shift, prices, [&](std::size_t i, const std::vector<double>&) {
        double sum = 0;
        for (std::int32_t w = period; w >= 1; --w) {  // newest price first
            sum += w * prices[i - static_cast<std::size_t>(period - w)];
        }
        return sum / static_cast<double>(weights);
    });
}

std::vector<TMAPoint> BuildMA(TMAType type, std::int32_t period, std::int32_t shift, std::span<const double> prices)
{
    switch (type) {
    case TMAType::Exponential:
        return BuildExponentialMA(period, shift, prices);
    case TMAType::Smoothed:
        return BuildSmoothedMA(period, shift, prices);
    case TMAType::Weighted:
        return BuildWeightedMA(period, shift, prices);
    case TMAType::Simple:
        break;
    }
    return BuildSimpleMA(period, shift, prices);
}

}  // namespace analysis
