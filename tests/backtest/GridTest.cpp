#include "backtest/Grid.h"
#include "Expect.h"

#include <gtest/gtest.h>

using namespace backtest;
using namespace calc;

namespace {

// `count` steps every `step` bars from kFirstStepBar; the short term wins `won` pips on the steps
// from `from` on and loses 10 before them; the coin flip always loses 10.
TStepsFile TestOf(std::string file, std::int32_t stopLoss, std::size_t count, double won = 20, std::size_t from = 0,
                  std::size_t step = 1)
{
    TStepsFile test;
    test.Run = {std::move(file), step, 4, {stopLoss, 20, 4}, 1, 1, 1, count, 200, 7};
    for (std::size_t k = 0; k < count; ++k) {
        TStepResult s;
        s.Bar = kFirstStepBar + k * step;
        s.Short = k >= from ? TTradeResult{kBuy, TOutcome::Win, won} : TTradeResult{kBuy, TOutcome::Loss, -10};
        s.CoinFlip = {kSell, TOutcome::Loss, -10};
        test.Steps.push_back(s);
    }
    return test;
}

TEST(Grid, TheHeldBackStepsAreTheNewestAndNoOlderTradeRunsIntoThem)
{
    const struct {
        std::size_t steps, step, horizon;
        int percent;
        std::size_t older, between, held;
    } cases[] = {
        {100, 1, 4, 30, 66, 4, 30},  // the four steps before the first held-back bar follow trades into it
        {100, 5, 4, 30, 70, 0, 30},  // steps five bars apart: every older trade ends before it
        {100, 5, 5, 30, 69, 1, 30},  // a trade that ends at the first held-back bar saw its close
        {7, 1, 1, 30, 4, 1, 2},      // 2.1 steps held back round to 2
        {5, 1, 1, 30, 2, 1, 2},      // 1.5 rounds up
        {1, 1, 24, 30, 1, 0, 0},     // too few to hold any back
    };
    for (const auto& c : cases) {
        const TStepsFile test = TestOf("a.csv", 10, c.steps, 20, 0, c.step);
        const THoldOut split = SplitHoldOut(test.Steps, c.horizon, c.percent);
        EXPECT_EQ(split.Older.size(), c.older) << c.steps << " steps, horizon " << c.horizon;
        EXPECT_EQ(split.Between, c.between) << c.steps << " steps, horizon " << c.horizon;
        ASSERT_EQ(split.Held.size(), c.held) << c.steps << " steps, horizon " << c.horizon;
        if (c.held > 0) {
            EXPECT_EQ(split.Held.back().Bar, test.Steps.back().Bar);
            if (!split.Older.empty()) {
                EXPECT_LT(split.Older.back().Bar + c.horizon, split.Held.front().Bar);
            }
        }
    }
}

TEST(Grid, TheBestCellOfEachFileIsChosenOnTheOlderPartAlone)
{
    // a.csv: the 15-pip cell wins more pips a trade on the older part; the 10-pip cell does better
    // only on the held-back part, which must not count. b.csv has one cell, c.csv no trade at all.
    std::vector<TStepsFile> tests = {TestOf("a.csv", 10, 20, 20, 14), TestOf("a.csv", 15, 20, 30),
                                     TestOf("b.csv", 10, 20), TestOf("c.csv", 10, 20)};
    for (TStepResult& s : tests[3].Steps) {
        s.Short = {};
    }
    const std::vector<TGridCell> cells = GridCellsOf(tests, 30);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].Older.Signal.Wins, 0u);
    EXPECT_EQ(cells[0].Held.Signal.Wins, 6u);
    EXPECT_FALSE(cells[0].Best);
    EXPECT_TRUE(cells[1].Best);
    EXPECT_TRUE(cells[2].Best);
    EXPECT_FALSE(cells[3].Best) << "no trade on the older part: nothing to choose";
    EXPECT_EQ(cells[1].Older.Steps + cells[1].Between + cells[1].Held.Steps, 20u);
    EXPECT_EQ(cells[1].Older.CoinFlip.Losses, cells[1].Older.Steps);

    // A tie goes to the earlier cell.
    const std::vector<TGridCell> tied = GridCellsOf({TestOf("a.csv", 10, 20), TestOf("a.csv", 15, 20)}, 30);
    EXPECT_TRUE(tied[0].Best);
    EXPECT_FALSE(tied[1].Best);
}

TEST(Grid, ShardsOfSeveralTestsMergeTestByTestInOrder)
{
    // Two tests, the second in two shards, given out of order.
    const TStepsFile whole = TestOf("b.csv", 10, 6);
    TStepsFile first = whole;
    TStepsFile second = whole;
    first.Run.Shards = second.Run.Shards = 2;
    second.Run.Shard = 2;
    first.Steps.resize(3);
    second.Steps.erase(second.Steps.begin(), second.Steps.begin() + 3);
    const std::vector<TStepsFile> tests =
        MergeGridTests({second, TestOf("a.csv", 15, 4), first}, {"b2.csv", "a.csv", "b1.csv"});
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].Run.File, "a.csv");
    EXPECT_EQ(tests[1].Run, whole.Run);
    EXPECT_EQ(tests[1].Steps.size(), 6u);
    EXPECT_EQ(tests[1].Steps[3].Bar, whole.Steps[3].Bar);

    // A test with a shard missing is named, even beside complete ones.
    EXPECT_EQ(MessageOf<rt::Exception>([&] {
                  MergeGridTests({second, TestOf("a.csv", 15, 4)}, {"b2.csv", "a.csv"});
              }),
              "b2.csv: shard 1/2 of the test is missing");
}

TEST(Grid, ItsListOfTestsReadsBackAndTellsWhatIsMissing)
{
    const std::vector<TGridTest> listed = {{"a\tb €.csv", {15, 20, 3}, 7, 2, 5, 8}, {"c.csv", {30, 40, 5}, 7, 2, 5, 8}};
    EXPECT_EQ(ReadGridTests(GridTestsText(listed)), listed);
    std::string damaged = GridTestsText(listed);
    damaged.replace(damaged.rfind("30"), 2, "x0");
    EXPECT_EQ(MessageOf<rt::Exception>([&] { ReadGridTests(damaged); }), "line 3: not a test of the grid");

    TStepsFile found = TestOf("c.csv", 30, 4);
    found.Run.Settings = {30, 40, 5};
    found.Run.Seed = 7;
    found.Run.Step = 2;
    found.Run.Horizon = 5;
    EXPECT_EQ(MessageOf<rt::Exception>([&] { CheckGridTests({found}, listed, "g/grid-tests.txt"); }),
              "g/grid-tests.txt lists 2 tests; 1 has no steps: a\tb €.csv with stop loss 15 and take profit 20 (their "
              "jobs failed or have not run)");
    found.Run.Seed = 8;
    EXPECT_EQ(MessageOf<rt::Exception>([&] { CheckGridTests({found}, listed, "g/grid-tests.txt"); }),
              "the steps of c.csv with stop loss 30 and take profit 40 are no test of the grid g/grid-tests.txt lists");
}

}  // namespace
