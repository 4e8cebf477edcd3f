#pragma once

#include "calc/SignalSizes.h"
#include "runtime/Random.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The arithmetic of a signal, free of any window: the training text, the weighted percentages,
// the decision with its price levels, and the chart's geometry.
namespace calc {

enum SignalKind : std::int32_t { kBuy = 0, kSell = 1, kNoTrade = 2 };

// "BUY", "SELL" or "NOTRADE".
const char* SignalName(std::int32_t signal);

// Step weights, oldest step first; the last is the step to the predicted price. Each sums to 100.
using TStepWeights = std::array<int, kWeightedSteps>;
inline constexpr TStepWeights ShortTermWeights = {1, 1, 2, 3, 5, 8, 10, 12, 15, 43};
inline constexpr TStepWeights LongTermWeights = {1, 2, 3, 4, 5, 7, 10, 12, 15, 41};

// Header "s1".."s4","res" and one line per window of five consecutive values, "%4.5f", tabs, CR LF.
std::string TrainingText(const std::vector<double>& values);

// Weighted rising and falling steps among the last eleven values, then the shift r (uniform in
// [0, 1)) moved from the larger side to the smaller. Values are compared in single precision.
void WeightedPercentages(const std::vector<double>& series, const TStepWeights& weights, double r, float& buy,
                         float& sell);
// The shift r: `random` is reseeded from its seed source (the clock unless fixed), then drawn once.
double FreshShift(rt::Random::TSource& random);

struct TDecision {
    std::int32_t Signal = kNoTrade;
    float Buy = 0;
    float Sell = 0;
    double StopLoss = 0;
    double TakeProfit = 0;
};

// factor 1 (short term) or 1.5 (long term); price the current price; margin the network's
// MaxTestErrorValue; stopLoss and takeProfit in pips; pipDivisor 10^decimals.
TDecision Decide(float buy, float sell, double factor, double price, double margin, std::int32_t stopLoss,
                 std::int32_t takeProfit, std::int32_t pipDivisor);

// Smallest and largest value, in order.
void SeriesMinMax(const std::vector<double>& series, double& lo, double& hi);

struct TChartSegment {
    int X = 0;
    int Y = 0;
    enum Colour { Start, Rising, Falling, Predicted } Kind = Start;
};

// The polyline of a price chart of width w and height h: a start point and one segment per
// step, the last (to the predicted price) red. The line keeps below `top` (where the chart's
// badge sits), so the badge never hides the highest price. Total: any doubles give points inside
// the chart; a NaN leaves a gap (the next point starts a new line), an infinity lies on the edge.
std::vector<TChartSegment> ChartPolyline(const std::vector<double>& series, int w, int h, bool shortTerm, int top = 0);

}  // namespace calc
