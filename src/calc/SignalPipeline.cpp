/*
 * Runs one price series from input to decision. PrepareSignal checks the prices, wavelet-smooths
 * the short-term series, picks a power-of-ten price scale and builds the training text.
 * RunSignalPipeline teaches the network from that text, either in memory or through a temporary
 * file. FinishSignal feeds the four newest prices in the same scale, scales the prediction back,
 * appends it, and calls WeightedPercentages and Decide. Keeping Prepare and Finish separate lets
 * callers teach in between; TPreparedSignal carries the scale from one to the other.
 */
#include "calc/SignalPipeline.h"

#include "calc/SignalNetwork.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace calc {

namespace {

// The training file exists only while its pipeline runs.
class TrainingFileScope {
public:
    // If the write throws, the object never exists and its destructor does not run, so nothing is
    // removed.
    TrainingFileScope(const std::string& path, const std::string& text) : path_(path)
    {
        rt::WriteFileAtomic(path_, text);
    }
    // The destructor also runs during unwinding, so the file goes when teaching throws too; the
    // result of remove is ignored.
    ~TrainingFileScope() { std::remove(path_.c_str()); }
    TrainingFileScope(const TrainingFileScope&) = delete;
    TrainingFileScope& operator=(const TrainingFileScope&) = delete;

private:
    std::string path_;
};

// The fields are normalised by a sigmoid of slope 0.01, which flattens out for large values: on
// rising and falling rows the prediction follows the prices up to about 500 and no longer at 600
// (it tends to 660 whatever the prices). Larger prices are taught in tens, hundreds, ... of their
// unit; smaller ones exactly as they are.
constexpr double kPlainNormalisationLimit = 500;

// Takes the highest of Series and Latest; CurrentPrice is not included. For example, 1234.5 gives
// scale 10 (123.45), 5000 gives 10 (500 is not above the limit), and 113.84 gives 1.
double PriceScale(const TSignalInput& input)
{
    double highest = 0;
    for (double price : input.Series) {
        highest = std::max(highest, price);
    }
    for (double price : input.Latest) {
        highest = std::max(highest, price);
    }
    double scale = 1;
    // PrepareSignal checks prices before this runs, so every price is finite and below 1e12, and
    // the loop stops by scale 1e10.
    while (highest / scale > kPlainNormalisationLimit) {
        scale *= 10;
    }
    return scale;
}

std::vector<double> Scaled(std::vector<double> values, double scale)
{
    if (scale != 1) {
        for (double& v : values) {
            v /= scale;
        }
    }
    return values;
}

}  // namespace

TSignalInput ShortTermInput(const std::vector<double>& prices, std::int32_t stopLossPips, std::int32_t takeProfitPips,
                            std::int32_t pipDivisor)
{
    TSignalInput input;
    input.Series = prices;
    // With fewer than four prices, Latest stays zero and CurrentPrice stays 0, which
    // CheckSignalPrices rejects as not greater than 0.
    if (prices.size() >= 4) {
        std::copy(prices.end() - 4, prices.end(), input.Latest.begin());
        input.CurrentPrice = prices.back();
    }
    input.Factor = 1;
    input.Smooth = true;
    input.Weights = ShortTermWeights;
    input.StopLossPips = stopLossPips;
    input.TakeProfitPips = takeProfitPips;
    input.PipDivisor = pipDivisor;
    return input;
}

TSignalInput LongTermInput(const std::vector<double>& series, const std::array<double, 4>& latest, double current,
                           std::int32_t stopLossPips, std::int32_t takeProfitPips, std::int32_t pipDivisor)
{
    // Starts from the short-term input and keeps only its Series and pip settings.
    TSignalInput input = ShortTermInput(series, stopLossPips, takeProfitPips, pipDivisor);
    input.Latest = latest;
    input.CurrentPrice = current;
    input.Factor = kLongTermLevelFactor;
    input.Smooth = false;
    input.Weights = LongTermWeights;
    return input;
}

void CheckSignalPrice(double price)
{
    // Written as !(price > 0) so that NaN fails too; the same form below rejects NaN and infinity.
    if (!(price > 0)) {
        throw EPriceError("Prices must be greater than 0: " + rt::FloatToStrGeneral(price) + " is not.");
    }
    if (!(price < kMaxSignalPrice)) {
        throw EPriceError("Prices must be below " + rt::FloatToStrGeneral(kMaxSignalPrice) + ": " +
                          rt::FloatToStrGeneral(price) + " is not.");
    }
}

void CheckSignalPrices(const TSignalInput& input)
{
    const auto check = [](double price) { CheckSignalPrice(price); };
    // A negative distance would put the stop loss on the winning side of the price.
    if (input.StopLossPips < 0) {
        throw EPriceError("Stop loss must be 0 pips or more: " + rt::IntToStr(input.StopLossPips) + " is not.");
    }
    if (input.TakeProfitPips < 0) {
        throw EPriceError("Take profit must be 0 pips or more: " + rt::IntToStr(input.TakeProfitPips) + " is not.");
    }
    for (double price : input.Series) {
        check(price);
    }
    for (double price : input.Latest) {
        check(price);
    }
    check(input.CurrentPrice);
    // Either level may end up below the price, whichever way the signal goes.
    for (const auto& [name, pips] :
         {std::pair{"Stop loss", input.StopLossPips}, std::pair{"Take profit", input.TakeProfitPips}}) {
        // For example, 50 pips at divisor 10000 with factor 1.5 is 0.0075, which must be below the
        // current price.
        if (!(static_cast<double>(pips) / input.PipDivisor * input.Factor < input.CurrentPrice)) {
            const std::string times =
                input.Factor == 1 ? "" : " (" + rt::FloatToStrGeneral(input.Factor) + " times for the long term)";
            throw EPriceError(std::string(name) + " of " + rt::IntToStr(pips) + " pips" + times +
                              " would reach 0 or below from " + rt::FloatToStrGeneral(input.CurrentPrice) + ".");
        }
    }
}

TPreparedSignal PrepareSignal(const TSignalInput& input)
{
    if (input.Series.size() < kMinSignalPrices) {
        throw rt::Exception(kTooFewSignalPricesText);
    }
    CheckSignalPrices(input);
    TPreparedSignal prepared;
    TSignalOutput& out = prepared.Output;
    if (input.Smooth) {
        // Only this path fills Decomposition; the long term teaches the raw series.
        out.Decomposition = WavUtils::Decompose(WavUtils::TVector(input.Series), 2, 2);
        out.Taught = WavUtils::Smooth(out.Decomposition).values();
    } else {
        out.Taught = input.Series;
    }
    // The scale comes from the raw prices even when the smoothed values are taught.
    prepared.Scale = PriceScale(input);
    prepared.TrainingText = TrainingText(Scaled(out.Taught, prepared.Scale));
    return prepared;
}

TSignalOutput FinishSignal(neural::TNeuralNetExtended& net, const TSignalInput& input, TPreparedSignal prepared)
{
    const double scale = prepared.Scale;
    TSignalOutput out = std::move(prepared.Output);
    // Sized to the network's input count. Only the first four inputs are filled, and any extra
    // ones stay zero.
    TVectorFloat raw(static_cast<std::size_t>(net.InputFieldsCount()));
    for (std::size_t i = 0; i < raw.size() && i < input.Latest.size(); ++i) {
        // Latest uses the taught unit: with scale 10, 1234.5 goes in as 123.45, and an output of
        // 123.6 comes back as 1236.
        raw[i] = scale == 1 ? input.Latest[i] : input.Latest[i] / scale;
    }
    net.ComputeFromRaw(raw);
    out.Predicted = scale == 1 ? net.GetOutput(0) : net.GetOutput(0) * scale;
    out.Series = input.Series;
    // Appending the prediction makes the last weighted step the step to the predicted price.
    out.Series.push_back(out.Predicted);

    float buy = 0;
    float sell = 0;
    WeightedPercentages(out.Series, input.Weights, FreshShift(net.Random), buy, sell);
    out.Decision = Decide(buy, sell, input.Factor, input.CurrentPrice, net.MaxTestErrorValue, input.StopLossPips,
                          input.TakeProfitPips, input.PipDivisor);
    return out;
}

TSignalOutput RunSignalPipeline(neural::TNeuralNetExtended& net, const TSignalInput& input,
                                const std::string& trainingFile)
{
    TPreparedSignal prepared = PrepareSignal(input);
    if (trainingFile.empty()) {
        PrepareSignalTeachingFromText(net, prepared.TrainingText);
        net.TeachFromFields();
    } else {
        // The scope ends with this block, so the file is removed right after teaching, before
        // FinishSignal runs.
        const TrainingFileScope file(trainingFile, prepared.TrainingText);
        PrepareSignalTeaching(net, trainingFile);
        net.TeachFromFields();
    }
    return FinishSignal(net, input, std::move(prepared));
}

}  // namespace calc
