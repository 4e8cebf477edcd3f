#pragma once

#include "backtest/StepsFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A grid of walk-forward tests (price files times settings) read back from their steps files, each
// test split in two: an older part that chooses the best settings of a file, and its newest steps,
// held back to show what the chosen settings did on prices the choice never saw.
namespace backtest {

// The steps files of several tests, each test's shards in any order, as one whole file a test,
// ordered by price file, stop loss, take profit, decimals, seed, step and horizon. Raises
// rt::Exception, naming the files, where a test's shards do not merge (missing, twice, split two
// ways); `names` name the files.
std::vector<TStepsFile> MergeGridTests(std::vector<TStepsFile> files, const std::vector<std::string>& names);

// A test's steps split by time: `Held` the newest share of the steps (rounded to the nearest
// step), `Older` the steps whose trades ended before the first held-back bar. The steps between
// them are in neither part: their trades ran into the held-back prices.
struct THoldOut {
    std::vector<TStepResult> Older, Held;
    std::size_t Between = 0;
};
THoldOut SplitHoldOut(const std::vector<TStepResult>& steps, std::size_t horizon, int heldPercent);

// What one part of a test shows: the short-term signal beside the coin flip with the same levels.
struct TGridPart {
    std::size_t Steps = 0;
    TSummary Signal, CoinFlip;
};

struct TGridCell {
    TStepsRun Run;  // the whole test's: shard 1 of 1
    TGridPart Older, Held;
    std::size_t Between = 0;
    bool Best = false;
};

// The cells of merged tests, in their order. The best cell of each price file is the one whose
// short-term signal made the most pips per trade on the older part (among cells with a trade
// there; the earlier cell on a tie); cells of other decimals, steps, horizons or seeds are another
// choice, as their pips do not compare.
std::vector<TGridCell> GridCellsOf(const std::vector<TStepsFile>& tests, int heldPercent);

// One test a grid asked for, as its list in the steps folder names it: what the merge checks the
// steps files against, so that a test whose jobs failed or never ran cannot just drop out.
struct TGridTest {
    std::string File;  // the price file, as the jobs name it
    calc::TSignalSettings Settings;
    std::uint64_t Seed = 1;
    std::size_t Step = 1, Horizon = 24, Shards = 1;

    bool operator==(const TGridTest&) const = default;
};
inline constexpr const char* kGridTestsFile = "grid-tests.txt";

// The list: a comment line, then one test a line, its figures separated by tabs and the price file
// last.
std::string GridTestsText(const std::vector<TGridTest>& tests);
// Raises rt::Exception for a text that is no such list.
std::vector<TGridTest> ReadGridTests(const std::string& text);
// Raises rt::Exception, `list` naming the list, where a test of `expected` has no merged test in
// `tests`, or one of `tests` is not in it.
void CheckGridTests(const std::vector<TStepsFile>& tests, const std::vector<TGridTest>& expected,
                    const std::string& list);

}  // namespace backtest
