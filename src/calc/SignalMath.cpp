/*
 * Holds the window-free arithmetic of a signal. TrainingText turns a series into the network's
 * teaching rows. WeightedPercentages turns the series, with its predicted price appended, into buy
 * and sell percentages, shifted by a draw from FreshShift. Decide turns those percentages into a
 * signal with stop-loss and take-profit levels. SeriesMinMax and ChartPolyline serve the chart; of
 * these, ChartPolyline maps prices into pixel space and tolerates any double.
 */
#include "calc/SignalMath.h"

#include "runtime/Convert.h"
#include "runtime/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calc {

const char* SignalName(std::int32_t signal) { return signal == kBuy ? "BUY" : signal == kSell ? "SELL" : "NOTRADE"; }

std::string TrainingText(const std::vector<double>& values)
{
    std::string text = "s1\ts2\ts3\ts4\tres\r\n";
    // Writing the bound as i + 4 < size avoids unsigned underflow. Fewer than five values give the
    // header only, and 10 values give 6 rows.
    for (std::size_t i = 0; i + 4 < values.size(); ++i) {
        for (std::size_t k = 0; k < 5; ++k) {
            text += rt::FormatFixed(values[i + k], 5, 4);
            text += k < 4 ? "\t" : "\r\n";
        }
    }
    return text;
}

void WeightedPercentages(const std::vector<double>& series, const TStepWeights& weights, double r, float& buy,
                         float& sell)
{
    buy = 0;
    sell = 0;
    const std::size_t n = series.size();
    // The n > kWeightedSteps test sits in the loop condition, so a short series adds no steps and
    // only the shift below applies. The last step compares the two final values, that is, the step
    // to the predicted price.
    for (std::size_t k = 0; k < kWeightedSteps && n > kWeightedSteps; ++k) {
        const float a = static_cast<float>(series[n - kWeightedSteps - 1 + k]);
        const float b = static_cast<float>(series[n - kWeightedSteps + k]);
        if (a < b) {
            buy += static_cast<float>(weights[k]);
        } else if (a > b) {
            sell += static_cast<float>(weights[k]);
        } else {
            // An unchanged step splits its weight evenly. The weights sum to 100, so buy + sell is
            // 100 before the shift.
            buy += static_cast<float>(weights[k]) / 2;
            sell += static_cast<float>(weights[k]) / 2;
        }
    }
    // The shift always moves from the larger side to the smaller, and buy gets it when the two are
    // equal. For example, buy 43, sell 57 and r 0.3 give 43.3 and 56.7.
    if (buy > sell) {
        buy = static_cast<float>(buy - r);
        sell = static_cast<float>(sell + r);
    } else {
        buy = static_cast<float>(buy + r);
        sell = static_cast<float>(sell - r);
    }
}

double FreshShift(rt::Random::TSource& random)
{
    random.Randomize();
    return random.NextDouble();
}

TDecision Decide(float buy, float sell, double factor, double price, double margin, std::int32_t stopLoss,
                 std::int32_t takeProfit, std::int32_t pipDivisor)
{
    TDecision d;
    // Converts pips to a price distance: 50 pips with divisor 10000 and factor 1.5 is 0.0075.
    const double stopDistance = static_cast<double>(stopLoss) / pipDivisor * factor;
    const double profitDistance = static_cast<double>(takeProfit) / pipDivisor * factor;
    // The signal is chosen before the margin narrows the gap. When buy equals sell, the result
    // keeps kNoTrade with zero levels.
    if (sell < buy) {
        d.Signal = kBuy;
        buy = static_cast<float>(buy - margin);
        sell = static_cast<float>(sell + margin);
        d.StopLoss = price - stopDistance;
        d.TakeProfit = price + profitDistance;
    } else if (sell > buy) {
        d.Signal = kSell;
        buy = static_cast<float>(buy + margin);
        sell = static_cast<float>(sell - margin);
        d.StopLoss = price + stopDistance;
        d.TakeProfit = price - profitDistance;
    }
    // A gap under 10 overrides the signal but keeps the levels already set. For example, buy 55,
    // sell 45 and margin 0.05 give 54.95 and 45.05, a gap of 9.9, so the result is NOTRADE.
    if (std::fabs(static_cast<double>(buy) - static_cast<double>(sell)) < 10) {
        d.Signal = kNoTrade;
    }
    d.Buy = buy;
    d.Sell = sell;
    return d;
}

void SeriesMinMax(const std::vector<double>& series, double& lo, double& hi)
{
    // An empty series gives lo = hi = 0. A NaN after the first value never replaces either bound,
    // because its comparisons are false.
    lo = hi = series.empty() ? 0 : series[0];
    for (std::size_t i = 1; i < series.size(); ++i) {
        if (lo > series[i]) {
            lo = series[i];
        }
        if (hi < series[i]) {
            hi = series[i];
        }
    }
}

namespace {

// Where v lies between lo and hi, 0..1, for any doubles: the plain quotient where it is exact, and
// halves where hi - lo or its reciprocal would overflow (prices near the ends of the doubles, or a
// range of subnormals). Infinities sit at the ends.
double Fraction(double v, double lo, double hi, double range)
{
    if (std::isinf(v)) {
        return v > 0 ? 1 : 0;
    }
    const double reciprocal = 1 / range;
    if (std::isfinite(range) && std::isfinite(reciprocal)) {
        return std::clamp((v - lo) * reciprocal, 0.0, 1.0);
    }
    // Halving each bound before subtracting keeps hi - lo from overflowing. A zero half range
    // places the point in the middle.
    const double halfRange = hi / 2 - lo / 2;
    return halfRange > 0 ? std::clamp((v / 2 - lo / 2) / halfRange, 0.0, 1.0) : 0.5;
}

}  // namespace

std::vector<TChartSegment> ChartPolyline(const std::vector<double>& series, int w, int fullHeight, bool shortTerm,
                                         int top)
{
    const int h = fullHeight - top;
    std::vector<TChartSegment> points;
    const int n = static_cast<int>(series.size());
    if (n < 2) {
        return points;
    }
    // The range of the finite prices; a NaN is left out of the line, an infinity drawn at its edge.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const double v : series) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (lo > hi) {
        lo = hi = 0;
    }
    // A flat series uses a range of 1, so every point maps to fraction 0, the bottom.
    const double range = hi == lo ? 1 : hi - lo;
    const auto y = [&](double v) {
        // This keeps 10 pixels of margin at each end. With top 0 and h 200, fraction 0.5 gives 200
        // - 10 - 90 = 100.
        return top + h - 10 - static_cast<int>(rt::RoundHalfEven(Fraction(v, lo, hi, range) * (h - 20)));
    };
    // The short term always spaces ten steps, while the long term divides by n and takes one pixel
    // off. With w 320 and n 11, the short step is 30, so the last x is 310, and the long step is
    // 26.
    const int step = shortTerm ? (w - 20) / 10 : (w - 20) / n - 1;
    bool broken = true;
    for (int i = 0; i < n; ++i) {
        const double v = series[static_cast<std::size_t>(i)];
        if (std::isnan(v)) {
            broken = true;
            continue;
        }
        auto kind = TChartSegment::Start;
        if (broken) {
            broken = false;
        } else if (i == n - 1) {
            kind = TChartSegment::Predicted;
        } else {
            // Equal neighbours count as rising.
            kind = series[static_cast<std::size_t>(i - 1)] > v ? TChartSegment::Falling : TChartSegment::Rising;
        }
        points.push_back({step * i + 10, y(v), kind});
    }
    return points;
}

}  // namespace calc
