#pragma once

#include "backtest/WalkForward.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The steps of a walk-forward test as a file: a comment line that says which test they belong to,
// then CSV (RFC 4180, lines ending in LF) with one record a step and every trade's pips exact, so
// that the steps of shards merge into the report and the file of one whole run, byte for byte.
namespace backtest {

// Which test, and which share of its steps, a steps file holds.
struct TStepsRun {
    std::string File;  // the price file, as given
    std::size_t Step = 1;
    std::size_t Horizon = 24;
    calc::TSignalSettings Settings;
    std::uint64_t Seed = 1;
    std::size_t Shard = 1;  // from 1
    std::size_t Shards = 1;
    std::size_t TotalSteps = 0;  // of the whole test
    // The history's length and a hash of its prices: shards of another file, or of the same file
    // after a change, are another test.
    std::size_t Prices = 0;
    std::uint64_t PricesHash = 0;

    bool operator==(const TStepsRun&) const = default;
};

// FNV-1a over the prices' bits: the same for the same prices, whichever file they came from.
std::uint64_t PricesHash(const std::vector<double>& prices);
// The run of a walk-forward test with `options` on the history `prices` read from `file`.
TStepsRun StepsRunOf(const std::string& file, const TBacktestOptions& options, const std::vector<double>& prices);
// The options the report of `run` is written with.
TBacktestOptions OptionsOf(const TStepsRun& run);

void WriteStepsFile(std::ostream& out, const TStepsRun& run, const std::vector<TStepResult>& steps);

struct TStepsFile {
    TStepsRun Run;
    std::vector<TStepResult> Steps;
};

// Raises rt::Exception with a message that says what is wrong and on which line.
TStepsFile ReadStepsFile(const std::string& text);

// The steps files of every shard of one test, in any order, as the file of the whole test. Raises
// rt::Exception when they do not make one test (another test, a shard missing or given twice);
// `names` name the files in the messages.
TStepsFile MergeStepsFiles(const std::vector<TStepsFile>& shards, const std::vector<std::string>& names);

}  // namespace backtest
