/*
 * Runs RunSignalPipeline end to end on a real network. The fixture builds a seeded
 * TNeuralNetExtended with the window's settings and fewer epochs, and each Run passes 1.txt in a
 * temporary folder as the training file. ShortTermInput and LongTermInput build the two terms'
 * inputs. The tests check signals and levels for straight rows, that only the short term is
 * smoothed, the range of index-level predictions, repeatability under one seed, and that the
 * training file lasts only while a run does.
 */
#include "calc/SignalPipeline.h"
#include "Expect.h"
#include "TempFolder.h"
#include "calc/SignalNetwork.h"
#include "runtime/Convert.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace calc;

namespace {

// Returns count prices from start in equal steps; the default of ten is the fewest a signal
// accepts.
std::vector<double> Line(double start, double step, int count = 10)
{
    std::vector<double> prices;
    for (int k = 0; k < count; ++k) {
        prices.push_back(start + step * k);
    }
    return prices;
}

// The window's network, taught for fewer epochs: the signal rule of a strictly rising or falling
// row does not depend on the prediction.
class SignalPipeline : public ::testing::Test {
protected:
    // Fresh runs here and again wherever a test needs a network untouched by an earlier run.
    SignalPipeline() { Fresh(); }
    void Fresh()
    {
        net = std::make_unique<neural::TNeuralNetExtended>(nullptr);
        // A fixed seed makes the network's random draws, and so its predictions, repeat from one
        // fresh network to the next.
        net->Random.SeedSource = rt::Random::FixedSeed(5);
        ApplySignalNetworkSettings(*net);
        // Set after the window's settings, so 200 epochs stands whatever those settings hold.
        net->SetEpochCount(200);
    }
    TSignalOutput Run(const TSignalInput& input) { return RunSignalPipeline(*net, input, folder.File("1.txt")); }
    static std::array<double, 4> Last4(const std::vector<double>& v)
    {
        // The last four prices, oldest first, as LongTermInput takes them here.
        return {v[v.size() - 4], v[v.size() - 3], v[v.size() - 2], v.back()};
    }

    TempFolder folder;
    std::unique_ptr<neural::TNeuralNetExtended> net;
};

TEST_F(SignalPipeline, StraightRowsGiveTheirDirectionWithLevelsAroundTheCurrentPrice)
{
    // 50 pips of stop loss and 70 of take profit around 1.2000; the long term takes 1.5 times both.
    const std::vector<double> rising = Line(1.1910, 0.0010);
    const std::vector<double> falling = Line(1.2090, -0.0010);
    const struct {
        TSignalInput input;
        SignalKind signal;
        const char* stopLoss;
        const char* takeProfit;
    } cases[] = {
        {ShortTermInput(rising, 50, 70, 10000), kBuy, "1.1950", "1.2070"},
        {ShortTermInput(falling, 50, 70, 10000), kSell, "1.2050", "1.1930"},
        {LongTermInput(rising, Last4(rising), 1.2000, 50, 70, 10000), kBuy, "1.1925", "1.2105"},
        {LongTermInput(falling, Last4(falling), 1.2000, 50, 70, 10000), kSell, "1.2075", "1.1895"},
    };
    for (const auto& c : cases) {
        const TSignalOutput out = Run(c.input);
        EXPECT_EQ(out.Decision.Signal, c.signal);
        EXPECT_EQ(rt::FormatPrice(out.Decision.StopLoss, 4), c.stopLoss);
        EXPECT_EQ(rt::FormatPrice(out.Decision.TakeProfit, 4), c.takeProfit);
        // Buy and sell sum to 100, and a traded signal needs a gap of at least ten points between
        // them.
        EXPECT_FLOAT_EQ(out.Decision.Buy + out.Decision.Sell, 100);
        EXPECT_GE(std::fabs(out.Decision.Buy - out.Decision.Sell), 10);
        ASSERT_EQ(out.Series.size(), 11u);
        // Series is the raw input followed by the prediction, eleven values for ten prices.
        EXPECT_EQ(std::vector<double>(out.Series.begin(), out.Series.end() - 1), c.input.Series) << "raw prices";
        EXPECT_EQ(out.Series.back(), out.Predicted);
    }
}

TEST_F(SignalPipeline, OnlyTheShortTermIsSmoothed)
{
    const std::vector<double> prices = {1.3301, 1.3312, 1.3308, 1.3329, 1.3333, 1.3321, 1.3347, 1.3352, 1.3345, 1.3358};
    const TSignalOutput smoothed = Run(ShortTermInput(prices, 30, 30, 10000));
    // The short term is split into two detail levels and taught on a series that differs from the
    // input yet stays near it.
    EXPECT_EQ(smoothed.Decomposition.Details.size(), 2u);
    EXPECT_NE(smoothed.Taught, prices);
    EXPECT_NEAR(smoothed.Taught[4], prices[4], 0.002);

    std::vector<double> fifty = Line(1.30, 0.0004, 50);
    const TSignalOutput raw = Run(LongTermInput(fifty, Last4(fifty), fifty.back(), 30, 30, 10000));
    // The long term is taught on the raw fifty prices; 46 patterns are the windows of five over
    // fifty.
    EXPECT_EQ(raw.Taught, fifty);
    EXPECT_EQ(raw.Series.size(), 51u);
    EXPECT_EQ(net->PatternCount(), 46);
}

TEST_F(SignalPipeline, EqualPricesAreNoTradeExactlyWhenThePredictionEqualsTheLastPrice)
{
    const TSignalOutput out = Run(ShortTermInput(std::vector<double>(10, 1.25), 30, 30, 10000));
    // The prediction may or may not round to 1.25 as a float, depending on the seeded teaching.
    // The test accepts either, as long as no trade comes exactly with equality.
    const bool same = static_cast<float>(out.Predicted) == 1.25f;
    EXPECT_EQ(out.Decision.Signal == kNoTrade, same) << "prediction " << out.Predicted;
}

TEST_F(SignalPipeline, IndexLevelPricesArePredictedInTheirOwnRange)
{
    // Without scaling, every price above a few hundred predicts about 660.
    net->SetEpochCount(10000);
    for (double level : {600.0, 10262.8, 250000.0}) {
        for (double step : {0.002, -0.002}) {
            const std::vector<double> prices = Line(level, level * step);
            const TSignalOutput out = Run(ShortTermInput(prices, 30, 30, 100));
            const double range = std::fabs(prices.back() - prices.front());
            EXPECT_LT(std::fabs(out.Predicted - prices.back()), range) << level << " " << step << ": " << out.Predicted;
            EXPECT_EQ(out.Decision.Signal, step > 0 ? kBuy : kSell);
        }
    }
}

TEST_F(SignalPipeline, TheSameSeedGivesTheSameSignal)
{
    const std::vector<double> prices = {1.3301, 1.3312, 1.3308, 1.3329, 1.3333, 1.3321, 1.3347, 1.3352, 1.3345, 1.3358};
    const TSignalOutput first = Run(ShortTermInput(prices, 30, 30, 10000));
    // A fresh network under the same fixed seed must repeat the prediction bit for bit.
    Fresh();
    const TSignalOutput second = Run(ShortTermInput(prices, 30, 30, 10000));
    EXPECT_TRUE(std::isfinite(first.Predicted));
    EXPECT_EQ(first.Predicted, second.Predicted);
    EXPECT_EQ(first.Decision.Buy, second.Decision.Buy);
}

TEST_F(SignalPipeline, TheTrainingFileLivesOnlyWhileItsPipelineRuns)
{
    // A file an earlier crash left behind is replaced, never read.
    std::ofstream(folder.File("1.txt"), std::ios::binary) << "s1\ts2\ts3\ts4\tres\r\n9\t9\t9\t9\t9\r\n";
    const TSignalOutput out = Run(ShortTermInput(Line(1.33, 0.001), 30, 30, 10000));
    EXPECT_EQ(net->PatternCount(), 6);
    EXPECT_FALSE(folder.Exists("1.txt"));

    // Teaching that fails still removes it.
    bool sawFile = false;
    // The handler sees the file during teaching and then throws at epoch 5, so the file must be
    // removed on the exception path too.
    net->OnEpochPassed = [&](neural::TNeuralNetBP& sender) {
        sawFile = folder.Exists("1.txt");
        if (sender.CurrentEpoch == 5) {
            throw rt::EOverflow();
        }
    };
    EXPECT_ERROR(rt::EOverflow, Run(ShortTermInput(Line(1.33, 0.001), 30, 30, 10000)), "Floating point overflow");
    EXPECT_TRUE(sawFile);
    EXPECT_FALSE(folder.Exists("1.txt"));

    // Nine prices are refused, and no file is left behind.
    EXPECT_ERROR(rt::Exception, Run(ShortTermInput(Line(1.33, 0.001, 9), 30, 30, 10000)),
                 "Not enough prices: a signal needs at least 10 prices.");
    EXPECT_FALSE(folder.Exists("1.txt"));
}

}  // namespace
