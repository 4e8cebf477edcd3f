/*
 * Tests the backtest building blocks. WilsonInterval bounds a win rate, and FollowTrade walks
 * closes after an entry until a level is reached or the horizon ends. WalkForward steps through a
 * series, computing both terms' signals and following their trades alongside always-buy and
 * coin-flip comparisons, and Summarise totals one strategy. Several tests repeat a walk with other
 * job counts or term orderings and require identical numbers.
 */
#include "cli/Backtest.h"
#include "Expect.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace cli;

namespace {

// Returns count prices rising 0.0010 a bar from 1.2000, ten pips a bar at 10000 pips per unit.
std::vector<double> Rising(std::size_t count)
{
    std::vector<double> prices;
    for (std::size_t i = 0; i < count; ++i) {
        prices.push_back(1.2000 + 0.0010 * static_cast<double>(i));
    }
    return prices;
}

TEST(Backtest, WilsonIntervalOnKnownValues)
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

TEST(Backtest, TradesAreFollowedCloseByClose)
{
    const std::vector<double> prices = {1.0, 1.1, 1.2, 0.8, 1.5};
    const struct {
        std::int32_t signal;
        double stopLoss, takeProfit;
        std::size_t horizon;
        TOutcome outcome;
        double pips;
    } cases[] = {{calc::kBuy, 0.9, 1.15, 4, TOutcome::Win, 1500},   // take profit at bar 2 first
                 {calc::kBuy, 0.9, 1.4, 4, TOutcome::Loss, -1000},  // the stop loss at bar 3 comes first
                 {calc::kSell, 1.25, 0.85, 4, TOutcome::Win, 1500},
                 {calc::kBuy, 0.5, 2.0, 2, TOutcome::Open, 2000},  // neither within two bars: the move to bar 2
                 {calc::kNoTrade, 0, 0, 4, TOutcome::NoTrade, 0}};
    for (const auto& c : cases) {
        // Entry is bar 0 at 1.0. Pips count to the level reached, not the close that reached it:
        // the first case closes at 1.2 but scores the 0.15 to 1.15. An open trade scores the move
        // to its last bar within the horizon.
        const TTradeResult result = FollowTrade(prices, 0, c.signal, c.stopLoss, c.takeProfit, c.horizon, 10000);
        EXPECT_EQ(result.Outcome, c.outcome) << c.signal << " " << c.takeProfit;
        EXPECT_NEAR(result.Pips, c.pips, 1e-6);
    }
}

TEST(Backtest, OnAStrictlyRisingSeriesEveryBuyWinsAndJobsChangeNothing)
{
    const std::vector<double> prices = Rising(90);
    TBacktestOptions options;
    options.Settings = {20, 30, 4};
    options.Step = 6;
    options.Horizon = 10;
    options.Seed = 3;
    options.Jobs = 1;
    // The job count only spreads steps over threads, so step k's results must match bit for bit
    // between one and two jobs.
    const std::vector<TStepResult> one = WalkForward(prices, options);
    options.Jobs = 2;
    const std::vector<TStepResult> two = WalkForward(prices, options);
    // Bar 80 would need bar 90, past the last index of 89.
    ASSERT_EQ(one.size(), 5u);  // bars 50, 56, 62, 68, 74 have ten bars after them
    for (std::size_t k = 0; k < one.size(); ++k) {
        EXPECT_EQ(one[k].Bar, 50 + 6 * k);
        // A strictly rising row is a BUY whatever the network predicts; 30 pips up come in 3 bars.
        EXPECT_EQ(one[k].Short.Signal, calc::kBuy);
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
    // Five wins of five give a Wilson lower bound of 0.5655.
    EXPECT_NEAR(summary.WinRate.Low, 0.5655, 5e-5);
}

TEST(Backtest, MoreJobsThanTheSystemHasThreadsChangeNothing)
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
TEST(Backtest, TheTermsGiveTheSameNumbersTogetherAndApart)
{
    std::vector<double> prices;
    for (int i = 0; i < 70; ++i) {
        prices.push_back(1.3 + 0.004 * std::sin(0.5 * i) + 0.0002 * i);
    }
    for (const std::uint64_t seed : {1ull, 77ull, 123456789ull}) {
        // The seed goes by pointer, and {} keeps the default settings.
        const TSignals apart = ComputeSignals(prices, {}, &seed, TTerms::OneAfterOther);
        const TSignals together = ComputeSignals(prices, {}, &seed, TTerms::Together);
        EXPECT_EQ(together.Short.Series, apart.Short.Series) << seed;
        EXPECT_EQ(together.Long.Series, apart.Long.Series) << seed;
        EXPECT_EQ(together.Short.Decision.Buy, apart.Short.Decision.Buy) << seed;
        EXPECT_EQ(together.Long.Decision.Sell, apart.Long.Decision.Sell) << seed;
    }
}

TEST(Backtest, TooFewPricesAreRefused)
{
    EXPECT_ERROR(rt::Exception, ComputeSignals(Rising(9), TSignalSettings{}),
                 "Not enough prices: a signal needs at least 10 prices.");
    EXPECT_TRUE(WalkForward(Rising(60), TBacktestOptions{}).empty()) << "no bar has 24 bars after it";
}

}  // namespace
