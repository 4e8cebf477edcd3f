/*
 * Tests the walk-forward backtest: the Wilson interval, following one trade close by close on
 * integer points, summaries of one trade kind, refusals of bad prices and levels, and whole
 * WalkForward runs. Several tests run the same input with different jobs, processors, teaching
 * modes or term orders and require identical steps, so every parallel path must reproduce the
 * single-threaded numbers for a seed. Rising gives a series on which every buy wins, which fixes
 * the outcomes without depending on what the networks learn.
 */
#include "backtest/WalkForward.h"
#include "Expect.h"
#include "neural/NeuralNetBP.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>

using namespace backtest;
using namespace calc;

namespace {

std::vector<double> Rising(std::size_t count)
{
    std::vector<double> prices;
    for (std::size_t i = 0; i < count; ++i) {
        // Each bar rises by 10 points at 4 decimals.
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

TEST(WalkForward, TradesAreFollowedCloseByCloseInWholePoints)
{
    // Points of 4 decimals; the distances in half pips.
    const std::vector<std::int64_t> points = {10000, 11000, 12000, 8000, 15000};
    const struct {
        std::int32_t signal;
        TLevelDistances distances;
        std::size_t horizon;
        TOutcome outcome;
        double pips;
    } cases[] = {{kBuy, {2000, 3000}, 4, TOutcome::Win, 1500},    // take profit at bar 2 first
                 {kBuy, {2000, 8000}, 4, TOutcome::Loss, -1000},  // the stop loss at bar 3 comes first
                 {kSell, {5000, 3000}, 4, TOutcome::Win, 1500},
                 {kBuy, {10000, 20000}, 2, TOutcome::Open, 2000},  // neither within two bars: the move to bar 2
                 {kBuy, {4000, 3999}, 2, TOutcome::Win, 1999.5},   // a close beyond a level at half a pip
                 {kNoTrade, {2, 2}, 4, TOutcome::NoTrade, 0}};
    for (const auto& c : cases) {
        // First case: a buy from 10000 reaches +2000 at bar 2, past the take profit of 1500, so it
        // wins the level's 1500 pips, not the close's 2000. Second case: the take profit is 4000,
        // the stop loss of 1000 is hit at bar 3, and the trade loses 1000.
        const TTradeResult result = FollowTrade(points, 0, c.signal, c.distances, c.horizon);
        EXPECT_EQ(result.Outcome, c.outcome) << c.signal << " " << c.distances.TakeProfit;
        EXPECT_EQ(result.Pips, c.pips) << c.signal << " " << c.distances.TakeProfit;
    }
}

// A close exactly at a level reaches it, whatever binary floating point makes of the prices:
// 105.826 - 0.015 is 105.81099999999999 in doubles, above the close 105.811.
TEST(WalkForward, AnExactTouchOfALevelCounts)
{
    // Converting to integer points first makes the later comparison exact, so a close exactly on
    // the level counts as reaching it.
    const std::vector<std::int64_t> points = PointsOf({105.826, 105.811, 105.881}, 3);
    EXPECT_EQ(points, (std::vector<std::int64_t>{105826, 105811, 105881}));
    // 9e11 at 9 decimals is 9e20 points, beyond the range of a 64-bit integer.
    EXPECT_THROW(PointsOf({1.0, 9e11}, 9), rt::Exception) << "points that would not fit 64 bits";
    // A stop loss of 15 pips with 3 decimals is 15 points. The buy from 105826 closes at 105811,
    // exactly 15 below, and loses 15.
    const TTradeResult buy = FollowTrade(points, 0, kBuy, LevelDistancesOf({15, 20, 3}, 1), 2);
    EXPECT_EQ(buy.Outcome, TOutcome::Loss);
    EXPECT_EQ(buy.Pips, -15);
    const TTradeResult sell = FollowTrade(PointsOf({1.2000, 1.2020}, 4), 0, kSell, LevelDistancesOf({20, 5, 4}, 1), 1);
    EXPECT_EQ(sell.Outcome, TOutcome::Loss) << "a stop loss 20 pips above, touched";
    // The long term's 1.5 times an odd distance lies half a pip off the points: a whole point
    // beyond it reaches it, and the pips are the level's.
    const TLevelDistances longTerm = LevelDistancesOf({15, 21, 4}, kLongTermLevelFactor);
    // 15 pips times 1.5 is 22.5 pips, held as 45 half pips.
    EXPECT_EQ(longTerm.StopLoss, 45);
    // A move of 22 points stays short of 22.5, so the sell is still open after one bar.
    EXPECT_EQ(FollowTrade(PointsOf({1.0, 1.0022}, 4), 0, kSell, longTerm, 1).Outcome, TOutcome::Open);
    EXPECT_EQ(FollowTrade(PointsOf({1.0, 1.00225}, 4), 0, kSell, longTerm, 1).Pips, -22.5)
        << "1.00225 rounds half away from zero to 1.0023, a loss of the level's 22.5 pips";
    // A close past the level still loses only the level's 22.5 pips.
    EXPECT_EQ(FollowTrade(PointsOf({1.0, 1.0024}, 4), 0, kSell, longTerm, 1).Pips, -22.5);
}

TEST(WalkForward, SummariesCountPipsDrawdownAndStreaks)
{
    std::vector<TStepResult> steps(7);
    const TTradeResult trades[] = {{kBuy, TOutcome::Win, 20},        {kSell, TOutcome::Loss, -15},
                                   {kNoTrade, TOutcome::NoTrade, 0}, {kBuy, TOutcome::Open, -3},
                                   {kBuy, TOutcome::Loss, -15},      {kSell, TOutcome::Loss, -15},
                                   {kBuy, TOutcome::Win, 20}};
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k].Short = trades[k];
    }
    const TSummary s = Summarise(steps, &TStepResult::Short);
    // The open trade counts as a trade while the no trade does not, which gives 6. Total pips: 20
    // - 15 - 3 - 15 - 15 + 20 = -8.
    EXPECT_EQ(s.Trades(), 6u);
    EXPECT_EQ(s.NoTrade, 1u);
    EXPECT_EQ(s.TotalPips, -8);
    EXPECT_EQ(s.MeanPips, -8.0 / 6);
    EXPECT_EQ(s.Drawdown, 48) << "from +20 after the first trade down to -28";
    EXPECT_EQ(s.LongestLosingStreak, 3u) << "an open trade does not end a streak";
    // Only decided trades count: 40 pips won against 45 lost. Expectancy is that -5 over the 5
    // decided trades.
    EXPECT_EQ(s.ProfitFactor(), 40.0 / 45);
    EXPECT_EQ(s.Expectancy(), -5.0 / 5);
    const TSummary none = Summarise({}, &TStepResult::Short);
    // With no trades there is no profit factor to give, and expectancy is 0, not a division by
    // zero.
    EXPECT_FALSE(none.HasProfitFactor());
    EXPECT_EQ(none.Expectancy(), 0);
}

TEST(WalkForward, LevelsBelowOnePipAndPricesNoSignalTakesAreRefused)
{
    TBacktestOptions options;
    options.Horizon = 5;
    // Only a trade's horizon reaches the last price: it is refused all the same.
    std::vector<double> prices = Rising(60);
    // With horizon 5 the last step is bar 54, so price 59 is reached only by a trade's horizon.
    prices.back() = std::numeric_limits<double>::infinity();
    EXPECT_EQ(MessageOf<rt::Exception>([&] { WalkForward(prices, options); }),
              "Prices must be below 1000000000000: inf is not.");
    // A stop loss of 0 and a take profit of 0 are each refused.
    for (const TSignalSettings settings : {TSignalSettings{0, 30, 4}, TSignalSettings{20, 0, 4}}) {
        options.Settings = settings;
        const std::string message = MessageOf<rt::Exception>([&] { WalkForward(Rising(60), options); });
        EXPECT_NE(message.find("at least 1 pip"), std::string::npos) << message;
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
    // 90 prices less a horizon of 10 leave bars up to 79. A step of 6 gives 50, 56, 62, 68 and 74.
    ASSERT_EQ(one.size(), 5u);  // bars 50, 56, 62, 68, 74 have ten bars after them
    for (std::size_t k = 0; k < one.size(); ++k) {
        EXPECT_EQ(one[k].Bar, 50 + 6 * k);
        // A strictly rising row is a BUY whatever the network predicts; 30 pips up come in 3 bars.
        EXPECT_EQ(one[k].Short.Signal, kBuy);
        EXPECT_EQ(one[k].Short.Outcome, TOutcome::Win);
        // At 10 points a bar, the 30-pip take profit is reached at the third bar.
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
    // Five wins in five trades still leave a lower bound of only about 0.57.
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
        // The seed is passed by address. The same value for both calls must give equal series and
        // decisions whether the terms teach in turn or at once.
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
    // 73 prices less a horizon of 6 leave bars up to 66. A step of 2 gives 50 to 66.
    options.Horizon = 6;  // bars 50, 52, ... 66: nine steps, a pack and part of one
    for (const bool avx2 : {true, false}) {
        // Every mode is checked against one-by-one teaching with a single job. Avx2 is tried with
        // two seeds and one or two jobs, two lanes with one seed and three jobs.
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
        // Each history with its own seed, computed alone, is the reference for its place in the
        // pack.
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
    // 90 prices less a horizon of 10 leave bars 50 to 79 at the default step of 1: 30 steps. The
    // callback gets the index of a batch's first step and copies the batch there.
    std::vector<TStepResult> told(StepCount(prices.size(), 1, 10));
    options.OnSteps = [&](std::size_t first, const std::vector<TStepResult>& steps) {
        // The lock serializes the copies into the shared vector while two jobs run.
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
        // Setting cancel inside the first batch's callback must stop the run before a second
        // batch, with one job.
        cancel = true;
    };
    const std::vector<TStepResult> cancelled = WalkForward(prices, options);
    EXPECT_EQ(batches, 1u);
    // The result keeps the full size, and steps never computed stay default with bar 0.
    EXPECT_EQ(cancelled.back().Bar, 0u) << "the last step was never computed";
}

TEST(WalkForward, TooFewPricesAreRefused)
{
    EXPECT_ERROR(rt::Exception, ComputeSignals(Rising(9), TSignalSettings{}),
                 "Not enough prices: a signal needs at least 10 prices.");
    // The default horizon of 24 needs bar + 24 below 60, so no bar from 50 on qualifies and the
    // result is empty rather than an error.
    EXPECT_TRUE(WalkForward(Rising(60), TBacktestOptions{}).empty()) << "no bar has 24 bars after it";
}

}  // namespace
