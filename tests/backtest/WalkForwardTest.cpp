#include "backtest/WalkForward.h"
#include "Expect.h"
#include "neural/NeuralNetBP.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

using namespace backtest;
using namespace calc;

namespace {

std::vector<double> Rising(std::size_t count)
{
    std::vector<double> prices;
    for (std::size_t i = 0; i < count; ++i) {
        prices.push_back(1.2000 + 0.0010 * static_cast<double>(i));
    }
    return prices;
}

TEST(WalkForward, WilsonIntervalOnKnownValues)
{
    const struct {
        std::size_t wins, trials;
        double low, high;
    } cases[] = {
        {0, 0, 0, 1}, {5, 10, 0.2366, 0.7634}, {0, 10, 0, 0.2775}, {10, 10, 0.7225, 1}, {81, 263, 0.2553, 0.3662}};
    for (const auto& c : cases) {
        const TInterval interval = WilsonInterval(c.wins, c.trials);
        EXPECT_NEAR(interval.Low, c.low, 5e-5) << c.wins << "/" << c.trials;
        EXPECT_NEAR(interval.High, c.high, 5e-5) << c.wins << "/" << c.trials;
    }
}

TEST(WalkForward, TradesAreFollowedCloseByClose)
{
    const std::vector<double> prices = {1.0, 1.1, 1.2, 0.8, 1.5};
    const struct {
        std::int32_t signal;
        double stopLoss, takeProfit;
        std::size_t horizon;
        TOutcome outcome;
        double pips;
    } cases[] = {{kBuy, 0.9, 1.15, 4, TOutcome::Win, 1500},   // take profit at bar 2 first
                 {kBuy, 0.9, 1.4, 4, TOutcome::Loss, -1000},  // the stop loss at bar 3 comes first
                 {kSell, 1.25, 0.85, 4, TOutcome::Win, 1500},
                 {kBuy, 0.5, 2.0, 2, TOutcome::Open, 2000},  // neither within two bars: the move to bar 2
                 {kNoTrade, 0, 0, 4, TOutcome::NoTrade, 0}};
    for (const auto& c : cases) {
        const TTradeResult result = FollowTrade(prices, 0, c.signal, c.stopLoss, c.takeProfit, c.horizon, 10000);
        EXPECT_EQ(result.Outcome, c.outcome) << c.signal << " " << c.takeProfit;
        EXPECT_NEAR(result.Pips, c.pips, 1e-6);
    }
}

TEST(WalkForward, OnAStrictlyRisingSeriesEveryBuyWinsAndJobsChangeNothing)
{
    const std::vector<double> prices = Rising(90);
    TBacktestOptions options;
    options.Settings = {20, 30, 4};
    options.Step = 6;
    options.Horizon = 10;
    options.Seed = 3;
    options.Jobs = 1;
    const std::vector<TStepResult> one = WalkForward(prices, options);
    options.Jobs = 2;
    const std::vector<TStepResult> two = WalkForward(prices, options);
    ASSERT_EQ(one.size(), 5u);  // bars 50, 56, 62, 68, 74 have ten bars after them
    for (std::size_t k = 0; k < one.size(); ++k) {
        EXPECT_EQ(one[k].Bar, 50 + 6 * k);
        // A strictly rising row is a BUY whatever the network predicts; 30 pips up come in 3 bars.
        EXPECT_EQ(one[k].Short.Signal, kBuy);
        EXPECT_EQ(one[k].Short.Outcome, TOutcome::Win);
        EXPECT_NEAR(one[k].Short.Pips, 30, 1e-6);
        EXPECT_EQ(one[k].AlwaysBuy.Outcome, TOutcome::Win);
        EXPECT_EQ(one[k].Short.Signal, two[k].Short.Signal);
        EXPECT_EQ(one[k].Long.Pips, two[k].Long.Pips);
        EXPECT_EQ(one[k].CoinFlip.Signal, two[k].CoinFlip.Signal);
    }
    const TSummary summary = Summarise(one, &TStepResult::Short);
    EXPECT_EQ(summary.Buy, 5u);
    EXPECT_EQ(summary.Wins, 5u);
    EXPECT_NEAR(summary.MeanPips, 30, 1e-6);
    EXPECT_NEAR(summary.WinRate.Low, 0.5655, 5e-5);
}

TEST(WalkForward, MoreJobsThanTheSystemHasThreadsChangeNothing)
{
    TBacktestOptions options;
    options.Settings = {20, 30, 4};
    options.Step = 6;
    options.Horizon = 10;
    options.Jobs = 1;
    const std::vector<TStepResult> one = WalkForward(Rising(90), options);
    // Far more threads than a process may start: no more run than there are steps.
    options.Jobs = 2'000'000'000;
    const std::vector<TStepResult> many = WalkForward(Rising(90), options);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
        EXPECT_EQ(many[k].Bar, one[k].Bar);
        EXPECT_EQ(many[k].Long.Pips, one[k].Long.Pips);
    }
}

// Each term draws from its own generator: for a seed, its numbers are the same whether the two
// terms teach at the same time or one after the other.
TEST(WalkForward, TheTermsGiveTheSameNumbersTogetherAndApart)
{
    std::vector<double> prices;
    for (int i = 0; i < 70; ++i) {
        prices.push_back(1.3 + 0.004 * std::sin(0.5 * i) + 0.0002 * i);
    }
    for (const std::uint64_t seed : {1ull, 77ull, 123456789ull}) {
        const TSignals apart = ComputeSignals(prices, {}, &seed, TTerms::OneAfterOther);
        const TSignals together = ComputeSignals(prices, {}, &seed, TTerms::Together);
        EXPECT_EQ(together.Short.Series, apart.Short.Series) << seed;
        EXPECT_EQ(together.Long.Series, apart.Long.Series) << seed;
        EXPECT_EQ(together.Short.Decision.Buy, apart.Short.Decision.Buy) << seed;
        EXPECT_EQ(together.Long.Decision.Sell, apart.Long.Decision.Sell) << seed;
    }
}

void ExpectSameTrade(const TTradeResult& a, const TTradeResult& b, const std::string& where)
{
    EXPECT_EQ(a.Signal, b.Signal) << where;
    EXPECT_EQ(a.Outcome, b.Outcome) << where;
    EXPECT_EQ(a.Pips, b.Pips) << where;
}

// The steps' networks taught side by side give every step the numbers it gets with its networks
// taught one by one, for every seed, number of jobs and pack width.
TEST(WalkForward, PacksGiveTheStepsOfSingleTeachings)
{
    std::vector<double> prices;
    for (int i = 0; i < 73; ++i) {
        prices.push_back(1.3 + 0.003 * std::sin(0.7 * i) + 0.0011 * std::cos(1.9 * i) + 0.0001 * i);
    }
    TBacktestOptions options;
    options.Settings = {12, 15, 4};
    options.Step = 2;
    options.Horizon = 6;  // bars 50, 52, ... 66: nine steps, a pack and part of one
    for (const bool avx2 : {true, false}) {
        options.Processor = avx2 ? neural::TProcessor::Avx2 : neural::TProcessor::TwoLanes;
        for (const std::uint64_t seed : avx2 ? std::vector<std::uint64_t>{1, 2024} : std::vector<std::uint64_t>{7}) {
            options.Seed = seed;
            options.Teaching = TTeaching::OneByOne;
            options.Jobs = 1;
            const std::vector<TStepResult> single = WalkForward(prices, options);
            ASSERT_EQ(single.size(), 9u);
            options.Teaching = TTeaching::Packs;
            for (const unsigned jobs : avx2 ? std::vector<unsigned>{1, 2} : std::vector<unsigned>{3}) {
                options.Jobs = jobs;
                const std::vector<TStepResult> packed = WalkForward(prices, options);
                ASSERT_EQ(packed.size(), single.size());
                for (std::size_t k = 0; k < single.size(); ++k) {
                    const std::string where = (avx2 ? "" : "two lanes, ") + std::string("seed ") +
                                              std::to_string(seed) + ", jobs " + std::to_string(jobs) + ", step " +
                                              std::to_string(k);
                    EXPECT_EQ(packed[k].Bar, single[k].Bar) << where;
                    ExpectSameTrade(packed[k].Short, single[k].Short, where + ", short");
                    ExpectSameTrade(packed[k].Long, single[k].Long, where + ", long");
                    ExpectSameTrade(packed[k].CoinFlip, single[k].CoinFlip, where + ", coin");
                }
            }
        }
    }
    // Beyond the trades: every number of both signals.
    const std::vector<std::vector<double>> histories{std::vector<double>(prices.begin(), prices.begin() + 50),
                                                     std::vector<double>(prices.begin() + 7, prices.begin() + 19),
                                                     std::vector<double>(prices.begin() + 3, prices.end())};
    const std::vector<std::uint64_t> seeds{5, 6, 7};
    const std::vector<TSignals> packed = ComputeSignalsInPacks(histories, options.Settings, seeds);
    for (std::size_t k = 0; k < histories.size(); ++k) {
        const TSignals alone = ComputeSignals(histories[k], options.Settings, &seeds[k]);
        for (const auto term : {&TSignals::Short, &TSignals::Long}) {
            EXPECT_EQ((packed[k].*term).Series, (alone.*term).Series) << k;
            EXPECT_EQ((packed[k].*term).Taught, (alone.*term).Taught) << k;
            EXPECT_EQ((packed[k].*term).Decision.Buy, (alone.*term).Decision.Buy) << k;
            EXPECT_EQ((packed[k].*term).Decision.Sell, (alone.*term).Decision.Sell) << k;
            EXPECT_EQ((packed[k].*term).Decision.StopLoss, (alone.*term).Decision.StopLoss) << k;
        }
    }
}

// A window follows a test batch by batch and may stop it between batches.
TEST(WalkForward, BatchesAreToldAsTheyEndAndACancelStopsTheRest)
{
    std::vector<double> prices;
    for (int i = 0; i < 90; ++i) {
        prices.push_back(1.3 + 0.002 * std::sin(0.9 * i));
    }
    TBacktestOptions options;
    options.Horizon = 10;
    options.Jobs = 2;
    std::mutex lock;
    std::vector<TStepResult> told(StepCount(prices.size(), 1, 10));
    options.OnSteps = [&](std::size_t first, const std::vector<TStepResult>& steps) {
        const std::lock_guard<std::mutex> guard(lock);
        std::copy(steps.begin(), steps.end(), told.begin() + static_cast<std::ptrdiff_t>(first));
    };
    const std::vector<TStepResult> all = WalkForward(prices, options);
    ASSERT_EQ(all.size(), 30u);
    for (std::size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(told[k].Bar, all[k].Bar);
        EXPECT_EQ(told[k].Long.Pips, all[k].Long.Pips);
    }

    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> batches{0};
    options.Cancel = &cancel;
    options.Jobs = 1;
    options.OnSteps = [&](std::size_t, const std::vector<TStepResult>&) {
        ++batches;
        cancel = true;
    };
    const std::vector<TStepResult> cancelled = WalkForward(prices, options);
    EXPECT_EQ(batches, 1u);
    EXPECT_EQ(cancelled.back().Bar, 0u) << "the last step was never computed";
}

TEST(WalkForward, TooFewPricesAreRefused)
{
    EXPECT_ERROR(rt::Exception, ComputeSignals(Rising(9), TSignalSettings{}),
                 "Not enough prices: a signal needs at least 10 prices.");
    EXPECT_TRUE(WalkForward(Rising(60), TBacktestOptions{}).empty()) << "no bar has 24 bars after it";
}

}  // namespace
