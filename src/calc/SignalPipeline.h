#pragma once

#include "calc/SignalMath.h"
#include "calc/SignalSizes.h"
#include "neural/NeuralNetExtended.h"
#include "runtime/Exceptions.h"
#include "signal/WavUtils.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One price series through smoothing, teaching, prediction and decision, free of any window: the
// calculation window, the benchmarks and the tests run exactly this.
namespace calc {

struct TSignalInput {
    std::vector<double> Series;      // the prices taught, oldest first
    std::array<double, 4> Latest{};  // the four newest raw prices, the prediction's input
    double CurrentPrice = 0;         // the price the levels are placed around
    double Factor = 1;               // applied to the pip distances
    bool Smooth = false;             // teach the wavelet-smoothed series instead of the raw one
    TStepWeights Weights = ShortTermWeights;
    std::int32_t StopLossPips = 0;
    std::int32_t TakeProfitPips = 0;
    std::int32_t PipDivisor = 10000;
};

// Ten prices, smoothed, the pip distances as they are.
TSignalInput ShortTermInput(const std::vector<double>& prices, std::int32_t stopLossPips, std::int32_t takeProfitPips,
                            std::int32_t pipDivisor);
// Ten to kLongTermPrices prices, raw, 1.5 times the pip distances. The prediction starts from `latest` and
// the levels from `current` (the newest long-term boxes, which after an import hold the newest
// loaded prices).
TSignalInput LongTermInput(const std::vector<double>& series, const std::array<double, 4>& latest, double current,
                           std::int32_t stopLossPips, std::int32_t takeProfitPips, std::int32_t pipDivisor);

// A price a signal cannot be computed for (not greater than 0).
class EPriceError : public rt::Exception {
    using Exception::Exception;
};

// Prices beyond this give predictions too long to show and trade levels without meaning.
inline constexpr double kMaxSignalPrice = 1e12;

// Raises EPriceError for the first price of `input` that is not greater than 0 or not below
// kMaxSignalPrice, and for a negative stop-loss or take-profit distance or one that would put its
// level at 0 or below.
void CheckSignalPrices(const TSignalInput& input);
// The same for one price: above 0 and below kMaxSignalPrice.
void CheckSignalPrice(double price);

struct TSignalOutput {
    WavUtils::TDecomposition Decomposition;  // of the series, when smoothed
    std::vector<double> Taught;              // the values the training text was made of
    std::vector<double> Series;              // the series followed by the predicted price
    double Predicted = 0;
    TDecision Decision;
};

// The pipeline before its teaching: the checks, the smoothing, and the training text.
struct TPreparedSignal {
    TSignalOutput Output;  // with Decomposition and Taught
    double Scale = 1;      // the unit the prices are taught in
    std::string TrainingText;
};
TPreparedSignal PrepareSignal(const TSignalInput& input);
// The pipeline after its teaching: the prediction from `net`, taught from `prepared`, and the
// decision.
TSignalOutput FinishSignal(neural::TNeuralNetExtended& net, const TSignalInput& input, TPreparedSignal prepared);

// Checks the prices, then writes the training text to `trainingFile` (replacing whatever an earlier run left there),
// teaches `net` from it and removes it again, also when teaching fails; with no file name the text
// goes to the network in memory. `net` carries the window's stored settings
// (ApplySignalNetworkSettings) and its epoch handler.
TSignalOutput RunSignalPipeline(neural::TNeuralNetExtended& net, const TSignalInput& input,
                                const std::string& trainingFile);

}  // namespace calc
