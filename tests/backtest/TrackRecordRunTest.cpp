/*
 * Exercises TTrackRecordRun, which runs WalkForward in the background and hands its steps to a
 * caller that polls it, as a window would. A run starts Idle, runs after Start, and ends Finished,
 * Cancelled or Failed. Poll tells whether new steps arrived, and Progress gives done and total
 * steps with the seconds so far. Steps, DoneSteps, Figures and Options hold the record. The tests
 * compare what polling collects with a direct WalkForward call on the same prices and options, and
 * check TRunProgress's pace and time-left arithmetic on its own.
 */
#include "backtest/TrackRecordRun.h"
#include "Expect.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace backtest;

namespace {

// Oscillating prices around 1.3 with two mixed frequencies, so signals and outcomes vary from step
// to step and the results are the same on each call.
std::vector<double> Swinging(int count)
{
    std::vector<double> prices;
    for (int i = 0; i < count; ++i) {
        prices.push_back(1.3 + 0.002 * std::sin(0.9 * i) + 0.0007 * std::cos(2.3 * i));
    }
    return prices;
}

// Horizon 10, seed 7 and two jobs are shared by every run below. Only the step varies.
TBacktestOptions Options(std::size_t step)
{
    TBacktestOptions options;
    options.Horizon = 10;
    options.Step = step;
    options.Seed = 7;
    options.Jobs = 2;
    return options;
}

// Polls as a window does until the test has ended; how many polls brought steps.
int PollToEnd(TTrackRecordRun& run)
{
    int withSteps = 0;
    // Caps the wait at 120000 polls of about 1 ms, so a run that never ends fails the test instead
    // of hanging it.
    for (int i = 0; i < 120000 && run.Running(); ++i) {
        withSteps += run.Poll() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return withSteps;
}

TEST(TrackRecordRun, GivesTheStepsAndFiguresOfTheWalkForwardTest)
{
    const std::vector<double> prices = Swinging(110);
    // 110 prices less a horizon of 10 leave bars 50 to 99. A step of 2 gives bars 50 to 98: 25
    // steps.
    const std::vector<TStepResult> expected = WalkForward(prices, Options(2));
    ASSERT_EQ(expected.size(), 25u);

    TTrackRecordRun run;
    EXPECT_EQ(run.State(), TTrackRecordRun::TState::Idle);
    run.Start(prices, Options(2));
    EXPECT_TRUE(run.Running());
    // The total is known straight after Start, before any poll.
    EXPECT_EQ(run.Progress().Total, 25u);
    EXPECT_GT(PollToEnd(run), 0);
    ASSERT_EQ(run.State(), TTrackRecordRun::TState::Finished);
    EXPECT_FALSE(run.Poll()) << "an ended test brings nothing more";

    const TRunProgress progress = run.Progress();
    EXPECT_EQ(progress.Done, 25u);
    EXPECT_EQ(progress.SecondsLeft(), 0);
    // Seconds read after the end must stay fixed, so the elapsed time is not measured past the
    // finish.
    EXPECT_EQ(run.Progress().Seconds, progress.Seconds) << "the clock stops with the test";
    ASSERT_EQ(run.Steps().size(), expected.size());
    EXPECT_EQ(run.DoneSteps().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(run.Steps()[k].Bar, expected[k].Bar);
        EXPECT_EQ(run.Steps()[k].Short.Pips, expected[k].Short.Pips);
        EXPECT_EQ(run.Steps()[k].Long.Signal, expected[k].Long.Signal);
        EXPECT_EQ(run.Steps()[k].CoinFlip.Outcome, expected[k].CoinFlip.Outcome);
    }
    const TTrackRecordFigures figures = run.Figures();
    // Each trade kind's figures must equal Summarise and EquityCurveOf run on the directly
    // computed steps.
    for (std::size_t k = 0; k < figures.size(); ++k) {
        const TSummary summary = Summarise(expected, kTradeKinds[k].Which);
        EXPECT_EQ(figures[k].Summary.Wins, summary.Wins) << kTradeKinds[k].Name;
        EXPECT_EQ(figures[k].Summary.MeanPips, summary.MeanPips) << kTradeKinds[k].Name;
        EXPECT_EQ(figures[k].Curve.Pips, EquityCurveOf(expected, kTradeKinds[k].Which).Pips) << kTradeKinds[k].Name;
    }
    EXPECT_EQ(run.Options().Step, 2u);
    EXPECT_EQ(run.Options().Seed, 7u);
    // The stored options drop OnSteps and Cancel, which point into the run's own machinery.
    EXPECT_FALSE(run.Options().OnSteps) << "the record of a test holds none of its callbacks";
    EXPECT_EQ(run.Options().Cancel, nullptr);

    // Another test replaces the record of the first.
    run.Start(prices, Options(5));
    // A restart resets Done but sizes Steps to the new total at once. At a step of 5, bars 50 to
    // 95 give 10 steps.
    EXPECT_EQ(run.Progress().Done, 0u);
    EXPECT_EQ(run.Steps().size(), 10u);
    PollToEnd(run);
    EXPECT_EQ(run.State(), TTrackRecordRun::TState::Finished);
    EXPECT_EQ(run.Steps().back().Bar, kFirstStepBar + 9 * 5);
}

TEST(TrackRecordRun, ACancelKeepsTheStepsDoneAndASecondStartIsRefusedMeanwhile)
{
    const std::vector<double> prices = Swinging(160);
    TBacktestOptions options = Options(1);
    // One job makes the batches small and sequential, so the cancel lands well before the 100
    // steps are done.
    options.Jobs = 1;
    TTrackRecordRun run;
    run.Start(prices, options);
    // Start while a run is under way throws rather than replacing the running test.
    EXPECT_ERROR(rt::Exception, run.Start(prices, options), "A track record is running already.");
    run.Cancel();
    EXPECT_TRUE(run.CancelRequested());
    PollToEnd(run);
    ASSERT_EQ(run.State(), TTrackRecordRun::TState::Cancelled);
    const TRunProgress progress = run.Progress();
    // 160 prices less a horizon of 10 leave bars 50 to 149: 100 steps at a step of 1.
    EXPECT_EQ(progress.Total, 100u);
    EXPECT_LT(progress.Done, progress.Total) << "at most the batch under way ends";
    const std::vector<TStepResult> full = WalkForward(prices, options);
    const std::vector<TStepResult> done = run.DoneSteps();
    EXPECT_EQ(done.size(), progress.Done);
    for (const TStepResult& step : done) {
        // At a step of 1 a step's index is its bar minus kFirstStepBar, so each done step is
        // checked against the same bar of the full run.
        const TStepResult& same = full[step.Bar - kFirstStepBar];
        EXPECT_EQ(step.Short.Pips, same.Short.Pips) << step.Bar;
        EXPECT_EQ(step.AlwaysBuy.Outcome, same.AlwaysBuy.Outcome) << step.Bar;
    }

    // A run dropped while it computes stops its worker: the test would hang otherwise.
    auto dropped = std::make_unique<TTrackRecordRun>();
    dropped->Start(prices, options);
    // Destroying the run while it computes must stop and join its worker. Otherwise this test
    // would not return.
    dropped.reset();
}

TEST(TrackRecordRun, AnErrorOfTheTestEndsItAsFailedWithItsMessage)
{
    std::vector<double> prices = Swinging(110);
    // Price 70 lies inside the test, so WalkForward fails partway through, and the run ends Failed
    // with WalkForward's message.
    prices[70] = std::numeric_limits<double>::infinity();
    TTrackRecordRun run;
    run.Start(prices, Options(1));
    PollToEnd(run);
    EXPECT_EQ(run.State(), TTrackRecordRun::TState::Failed);
    EXPECT_EQ(run.Error(), "Prices must be below 1000000000000: inf is not.");
    EXPECT_LT(run.Progress().Done, run.Progress().Total);
}

TEST(TrackRecordRun, TimeLeftFollowsThePaceSoFar)
{
    const struct {
        std::size_t done, total;
        double seconds, rate, left;
    } cases[] = {
        {0, 100, 5, 0, 0},          // no pace yet
        {10, 100, 0, 0, 0},         // no time yet
        {10, 100, 5, 2, 45},        // 90 steps at 2 a second
        {100, 100, 20, 5, 0},       // done
        {1, 3000, 0.5, 2, 1499.5},  // the first step says little, but something
    };
    for (const auto& c : cases) {
        const TRunProgress progress{c.done, c.total, c.seconds};
        // Pace is done over seconds and is 0 when either is 0. Time left is the remaining steps
        // over the pace, for example 2999 steps at 2 a second giving 1499.5.
        EXPECT_DOUBLE_EQ(progress.StepsPerSecond(), c.rate) << c.done << " in " << c.seconds;
        EXPECT_DOUBLE_EQ(progress.SecondsLeft(), c.left) << c.done << " in " << c.seconds;
    }
}

}  // namespace
