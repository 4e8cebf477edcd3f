#include "calc/SignalPipeline.h"

#include "calc/SignalNetwork.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"
#include "runtime/TextFile.h"

#include <cstdio>

namespace calc {

namespace {

// The training file exists only while its pipeline runs.
class TrainingFileScope {
public:
    TrainingFileScope(const std::string& path, const std::string& text) : path_(path)
    {
        rt::WriteFileAtomic(path_, text);
    }
    ~TrainingFileScope() { std::remove(path_.c_str()); }
    TrainingFileScope(const TrainingFileScope&) = delete;
    TrainingFileScope& operator=(const TrainingFileScope&) = delete;

private:
    std::string path_;
};

}  // namespace

TSignalInput ShortTermInput(const std::vector<double>& prices, std::int32_t stopLossPips, std::int32_t takeProfitPips,
                            std::int32_t pipDivisor)
{
    TSignalInput input;
    input.Series = prices;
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
    TSignalInput input = ShortTermInput(series, stopLossPips, takeProfitPips, pipDivisor);
    input.Latest = latest;
    input.CurrentPrice = current;
    input.Factor = 1.5;
    input.Smooth = false;
    input.Weights = LongTermWeights;
    return input;
}

void CheckSignalPrices(const TSignalInput& input)
{
    const auto check = [](double price) {
        if (!(price > 0)) {
            throw EPriceError("Prices must be greater than 0: " + rt::FloatToStrGeneral(price) + " is not.");
        }
    };
    for (double price : input.Series) {
        check(price);
    }
    for (double price : input.Latest) {
        check(price);
    }
    check(input.CurrentPrice);
}

TSignalOutput RunSignalPipeline(neural::TNeuralNetExtended& net, const TSignalInput& input,
                                const std::string& trainingFile)
{
    if (input.Series.size() < kMinSignalPrices) {
        throw rt::Exception("Not enough prices: a signal needs at least 10 prices.");
    }
    CheckSignalPrices(input);
    TSignalOutput out;
    if (input.Smooth) {
        out.Decomposition = WavUtils::Decompose(WavUtils::TVector(input.Series), 2, 2);
        out.Taught = WavUtils::Smooth(out.Decomposition).values();
    } else {
        out.Taught = input.Series;
    }
    {
        const TrainingFileScope file(trainingFile, TrainingText(out.Taught));
        PrepareSignalTeaching(net, trainingFile);
        net.TeachFromFields();
    }
    TVectorFloat raw(static_cast<std::size_t>(net.InputFieldsCount()));
    for (std::size_t i = 0; i < raw.size() && i < input.Latest.size(); ++i) {
        raw[i] = input.Latest[i];
    }
    net.ComputeFromRaw(raw);
    out.Predicted = net.GetOutput(0);
    out.Series = input.Series;
    out.Series.push_back(out.Predicted);

    float buy = 0;
    float sell = 0;
    WeightedPercentages(out.Series, input.Weights, FreshShift(), buy, sell);
    out.Decision = Decide(buy, sell, input.Factor, input.CurrentPrice, net.MaxTestErrorValue, input.StopLossPips,
                          input.TakeProfitPips, input.PipDivisor);
    return out;
}

}  // namespace calc
