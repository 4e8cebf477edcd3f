/*
 * Tests the figures drawn from a walk-forward test's steps. These are the running pip total with
 * its deepest fall, the one-line verdict that weighs the short term's win-rate interval against
 * the coin flip's rate, the envelope that thins a long curve for drawing, and the default step
 * that bounds a test's size. Step builds a step from a short-term trade and a coin flip outcome,
 * and leaves the other trade kinds default.
 */
#include "backtest/TrackRecord.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace backtest;
using namespace calc;

namespace {

TStepResult Step(std::int32_t signal, TOutcome outcome, double pips, TOutcome coin = TOutcome::Loss)
{
    TStepResult step;
    step.Short = {signal, outcome, pips};
    // The coin flip sells, winning or losing 30 pips. A NoTrade coin gets kNoTrade and 0 pips, so
    // signal and outcome agree.
    step.CoinFlip = {coin == TOutcome::NoTrade ? kNoTrade : kSell, coin,
                     coin == TOutcome::Win    ? 30.0
                     : coin == TOutcome::Loss ? -30.0
                                              : 0.0};
    return step;
}

TEST(TrackRecord, TheEquityCurveSkipsNoTradesAndMarksTheDeepestFall)
{
    const std::vector<TStepResult> steps{Step(kBuy, TOutcome::Win, 10),   Step(kNoTrade, TOutcome::NoTrade, 0),
                                         Step(kSell, TOutcome::Loss, -5), Step(kBuy, TOutcome::Win, 20),
                                         Step(kBuy, TOutcome::Loss, -30), Step(kSell, TOutcome::Open, -10),
                                         Step(kBuy, TOutcome::Win, 5),    Step(kBuy, TOutcome::Win, 50)};
    // The no-trade step is skipped, but the open trade's -10 counts. The running totals are 10, 5,
    // 25, -5, -15, -10 and 40.
    const TEquityCurve curve = EquityCurveOf(steps, &TStepResult::Short);
    EXPECT_EQ(curve.Pips, (std::vector<double>{10, 5, 25, -5, -15, -10, 40}));
    EXPECT_EQ(curve.Peak, 3u);
    EXPECT_EQ(curve.Trough, 5u);
    // The deepest fall runs from the high of 25 to the low of -15, which is 40 pips. Peak and
    // Trough locate those two points.
    EXPECT_EQ(curve.Drawdown, 40);

    const TEquityCurve none = EquityCurveOf({Step(kNoTrade, TOutcome::NoTrade, 0)}, &TStepResult::Short);
    // A curve of no trades is empty with no drawdown, rather than one zero point.
    EXPECT_TRUE(none.Pips.empty());
    EXPECT_EQ(none.Drawdown, 0);
}

TEST(TrackRecord, TheLineIsColouredOnlyWhenTheIntervalClearsTheCoinFlip)
{
    const auto steps = [](int wins, int losses, int coinWins, int coinLosses) {
        std::vector<TStepResult> result;
        // Builds as many steps as the larger of the two counts. The first steps win, then losses
        // follow, then no trades, for the short term and the coin flip separately.
        for (int k = 0; k < std::max(wins + losses, coinWins + coinLosses); ++k) {
            const TOutcome outcome = k < wins ? TOutcome::Win : k < wins + losses ? TOutcome::Loss : TOutcome::NoTrade;
            const TOutcome coin = k < coinWins                ? TOutcome::Win
                                  : k < coinWins + coinLosses ? TOutcome::Loss
                                                              : TOutcome::NoTrade;
            result.push_back(Step(outcome == TOutcome::NoTrade ? kNoTrade : kBuy, outcome,
                                  outcome == TOutcome::Win ? 30 : -30, coin));
        }
        return result;
    };
    const struct {
        int wins, losses, coinWins, coinLosses;
        std::string text;
        int verdict;
    } cases[] = {
        {126, 124, 45, 55, "Track record on this file: short 50.4 % won (44.2-56.5 %), coin flip 45.0 %", 0},
        {126, 124, 43, 57, "Track record on this file: short 50.4 % won (44.2-56.5 %), coin flip 43.0 %", 1},
        {90, 10, 50, 50, "Track record on this file: short 90.0 % won (82.6-94.5 %), coin flip 50.0 %", 1},
        {10, 90, 50, 50, "Track record on this file: short 10.0 % won (5.5-17.4 %), coin flip 50.0 %", -1},
        {0, 0, 5, 5, "Track record on this file: no short-term trade was decided within the horizon", 0},
    };
    for (const auto& c : cases) {
        // 126 of 250 is 50.4 % with an interval of 44.2 to 56.5 %. A coin rate of 45 % inside it
        // gives verdict 0, 43 % below it gives 1, and an interval wholly above or below the coin
        // rate decides the sign.
        const TTrackRecordLine line = TrackRecordLineOf(steps(c.wins, c.losses, c.coinWins, c.coinLosses));
        EXPECT_EQ(line.Text, c.text);
        EXPECT_EQ(line.Verdict, c.verdict) << c.text;
    }
    // The calculation window's narrow place takes the brief form.
    EXPECT_EQ(TrackRecordLineOf(steps(10, 90, 50, 50)).Brief,
              "Track record: short 10.0% won (5.5-17.4%), coin flip 50.0%");
}

// A long curve is drawn from few points: its start, its end, and every extreme of a bucket stay.
TEST(TrackRecord, TheEnvelopeKeepsTheEndsAndTheExtremesInOrder)
{
    std::vector<double> curve;
    for (int k = 0; k < 5000; ++k) {
        // A slow wave with a jump at every seventh point and a drift, so buckets hold many local
        // extremes.
        curve.push_back(100 * std::sin(0.01 * k) + (k % 7 == 0 ? 40 : 0) - 0.02 * k);
    }
    curve[1234] = 900;  // a spike no bucket may lose
    curve[4321] = -900;
    // The sizes test one point, exactly the limit, one past it, and far past it.
    for (const std::size_t size : {std::size_t{1}, std::size_t{400}, std::size_t{401}, std::size_t{5000}}) {
        const std::vector<double> values(curve.begin(), curve.begin() + static_cast<std::ptrdiff_t>(size));
        const std::vector<std::size_t> kept = EnvelopeOf(values, 400);
        ASSERT_FALSE(kept.empty());
        EXPECT_LE(kept.size(), 400u) << size;
        EXPECT_EQ(kept.front(), 0u) << size;
        EXPECT_EQ(kept.back(), size - 1) << size;
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()) &&
                    std::adjacent_find(kept.begin(), kept.end()) == kept.end())
            << size;
        if (size <= 400) {
            // At or below the limit nothing is dropped, so every index is kept.
            EXPECT_EQ(kept.size(), size);
        }
        for (const auto extreme :
             {std::min_element(values.begin(), values.end()), std::max_element(values.begin(), values.end())}) {
            const auto at = static_cast<std::size_t>(extreme - values.begin());
            // The prefix's lowest and highest values must survive thinning. In the prefix of 5000
            // those are the two planted spikes.
            EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), at)) << size << ": " << at;
        }
    }
}

TEST(TrackRecord, TheDefaultStepKeepsATestWithinItsSteps)
{
    EXPECT_EQ(DefaultTrackRecordStep(100, 24), 1u);
    // 3074 prices less a horizon of 24 leave bars 50 to 3049, 3000 steps at a step of 1. One price
    // more makes 3001, which needs a step of 2.
    EXPECT_EQ(DefaultTrackRecordStep(3074, 24), 1u);  // 3000 steps
    EXPECT_EQ(DefaultTrackRecordStep(3075, 24), 2u);
    // A step of 3 would give 3309 steps, so 4 is the smallest step that fits: 9926 bars in steps
    // of 4 round up to 2482.
    EXPECT_EQ(DefaultTrackRecordStep(10000, 24), 4u);  // 9926 bars: 2482 steps
    EXPECT_LE(StepCount(1000000, DefaultTrackRecordStep(1000000, 24), 24), kDefaultTrackRecordSteps);
    EXPECT_EQ(TooShortForTrackRecordText(50),
              "A track record needs a history of at least 100 prices loaded from a price file; this window holds 50.");
}

}  // namespace
