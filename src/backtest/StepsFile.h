#pragma once

#include "backtest/WalkForward.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The steps of a walk-forward test as a file: a comment line that says which test they belong to
// and carries a checksum of the records, then CSV (RFC 4180, lines ending in LF) with one record a
// step, its price at the test's decimals and every trade's pips an exact decimal, so that the steps
// of shards merge into the report and the file of one whole run, byte for byte.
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

// FNV-1a (64 bits) over each price's 8 bytes as an IEEE 754 double, least significant byte first,
// oldest price first: the same for the same prices, whichever file they came from.
std::uint64_t PricesHash(const std::vector<double>& prices);
// The run of a walk-forward test with `options` on the history `prices` read from `file`.
TStepsRun StepsRunOf(const std::string& file, const TBacktestOptions& options, const std::vector<double>& prices);
// The options the report of `run` is written with.
TBacktestOptions OptionsOf(const TStepsRun& run);

// Pips as an exact decimal: they are a whole number of half pips; never "-0".
std::string PipsText(double pips);

void WriteStepsFile(std::ostream& out, const TStepsRun& run, const std::vector<TStepResult>& steps);

struct TStepsFile {
    TStepsRun Run;
    std::vector<TStepResult> Steps;
};

// Raises rt::Exception with a message that says what is wrong and on which line: a record that
// cannot be one of the test's (a won trade whose pips are not its take profit, say), or records
// that do not match the checksum.
TStepsFile ReadStepsFile(const std::string& text);

// The steps files of every shard of one test, in any order, as the file of the whole test. Raises
// rt::Exception when they do not make one test (another test, a shard missing or given twice);
// `names` name the files in the messages.
TStepsFile MergeStepsFiles(const std::vector<TStepsFile>& shards, const std::vector<std::string>& names);

}  // namespace backtest
