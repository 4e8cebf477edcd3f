/*
 * Merges the sharded steps files of a grid's tests into one file per test, then splits each test's
 * steps into an older part and a held-back newest part and summarises both. It also marks, per
 * price file, the cell whose older part did best, and writes, reads and checks the list of tests
 * the grid asked for. MergeGridTests groups files by TestKey and hands each group to
 * MergeStepsFiles. GridCellsOf calls SplitHoldOut and PartOf on every merged test. CheckGridTests
 * compares the merged tests with a list read back by ReadGridTests, so merging has to come first.
 */
#include "backtest/Grid.h"

#include "runtime/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace backtest {

namespace {

// What tells one test of a grid from another; the split into shards is the merge's to check.
auto TestKey(const TStepsRun& run)
{
    // Shard and Shards are left out so that every shard of a test lands in one group, and a test
    // split two ways still meets its mismatch in MergeStepsFiles. The tuple's order is the order
    // std::map gives the merged tests: file, stop loss, take profit, decimals, seed, step,
    // horizon.
    return std::make_tuple(run.File, run.Settings.StopLossPips, run.Settings.TakeProfitPips, run.Settings.Decimals,
                           run.Seed, run.Step, run.Horizon, run.TotalSteps, run.Prices, run.PricesHash);
}

TGridPart PartOf(const std::vector<TStepResult>& steps)
{
    // Both summaries cover the same steps: the short-term trade of each, and the coin flip of
    // each.
    return {steps.size(), Summarise(steps, &TStepResult::Short), Summarise(steps, &TStepResult::CoinFlip)};
}

}  // namespace

std::vector<TStepsFile> MergeGridTests(std::vector<TStepsFile> files, const std::vector<std::string>& names)
{
    std::map<decltype(TestKey(TStepsRun{})), std::vector<std::size_t>> tests;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Within a group, indices keep the order the files came in. MergeStepsFiles places the
        // shards by their shard number, not by this order.
        tests[TestKey(files[i].Run)].push_back(i);
    }
    std::vector<TStepsFile> merged;
    for (const auto& [key, members] : tests) {
        std::vector<TStepsFile> shards;
        std::vector<std::string> shardNames;
        for (const std::size_t i : members) {
            // Each index sits in exactly one group, so each file is moved out once.
            shards.push_back(std::move(files[i]));
            shardNames.push_back(names[i]);
        }
        try {
            merged.push_back(MergeStepsFiles(shards, shardNames));
        } catch (const rt::Exception& error) {
            // Among several tests, the message names which.
            throw tests.size() == 1 ? error : rt::Exception(shardNames.front() + ": " + error.what());
        }
    }
    return merged;
}

THoldOut SplitHoldOut(const std::vector<TStepResult>& steps, std::size_t horizon, int heldPercent)
{
    THoldOut split;
    // Rounds half up to the nearest step. For example, 25 steps at 10% gives (250 + 50) / 100 = 3
    // held steps, and 24 steps gives 290 / 100 = 2.
    const std::size_t held = (steps.size() * static_cast<std::size_t>(heldPercent) + 50) / 100;
    const auto heldStart = steps.end() - static_cast<std::ptrdiff_t>(held);
    split.Held.assign(heldStart, steps.end());
    for (auto step = steps.begin(); step != heldStart; ++step) {
        // Older, Between and Held together always account for every step. With the first held bar
        // at 1000 and horizon 24, a step at bar 975 ends at 999 and is older, while one at bar 976
        // reaches 1000 and counts as between. With nothing held, every step is older.
        if (split.Held.empty() || step->Bar + horizon < split.Held.front().Bar) {
            split.Older.push_back(*step);
        } else {
            ++split.Between;
        }
    }
    return split;
}

std::vector<TGridCell> GridCellsOf(const std::vector<TStepsFile>& tests, int heldPercent)
{
    std::vector<TGridCell> cells;
    // per price file and the ways of running that make pips comparable
    std::map<std::tuple<std::string, std::size_t, std::uint64_t, std::int32_t, std::size_t, std::size_t, std::uint64_t>,
             std::size_t>
        best;
    for (const TStepsFile& test : tests) {
        const THoldOut split = SplitHoldOut(test.Steps, test.Run.Horizon, heldPercent);
        cells.push_back({test.Run, PartOf(split.Older), PartOf(split.Held), split.Between, false});
        const TSummary& signal = cells.back().Older.Signal;
        // A cell with no older trade stays in the result but cannot be chosen best.
        if (signal.Trades() == 0) {
            continue;
        }
        const TStepsRun& r = test.Run;
        // Stop loss and take profit are left out because they are what is chosen among. TotalSteps
        // follows from prices, step and horizon.
        const auto file =
            std::make_tuple(r.File, r.Prices, r.PricesHash, r.Settings.Decimals, r.Step, r.Horizon, r.Seed);
        // The first cell with trades takes the slot. A later one replaces it only on a strictly
        // higher mean, so a tie keeps the earlier cell.
        const auto [found, first] = best.try_emplace(file, cells.size() - 1);
        if (!first && signal.MeanPips > cells[found->second].Older.Signal.MeanPips) {
            found->second = cells.size() - 1;
        }
    }
    for (const auto& [file, cell] : best) {
        // Flags are set only after every cell exists, since a slot's index can change until the
        // last test is seen.
        cells[cell].Best = true;
    }
    return cells;
}

namespace {

constexpr const char* kGridTestsHeader =
    "# corvatek-cli grid: its tests, one a line: shards, stop loss, take profit, decimals, seed, step, horizon, "
    "price file\n";

std::string TestName(const std::string& file, const calc::TSignalSettings& settings)
{
    return file + " with stop loss " + std::to_string(settings.StopLossPips) + " and take profit " +
           std::to_string(settings.TakeProfitPips);
}

}  // namespace

std::string GridTestsText(const std::vector<TGridTest>& tests)
{
    std::string text = kGridTestsHeader;
    for (const TGridTest& t : tests) {
        // The order of the figures is the header's, and ReadGridTests reads them back in that
        // order, shards first.
        for (const std::size_t figure :
             {t.Shards, static_cast<std::size_t>(t.Settings.StopLossPips),
              static_cast<std::size_t>(t.Settings.TakeProfitPips), static_cast<std::size_t>(t.Settings.Decimals),
              static_cast<std::size_t>(t.Seed), t.Step, t.Horizon}) {
            text += std::to_string(figure) + "\t";
        }
        // The file name comes last and is not escaped. The reader takes everything after the
        // seventh tab, so a name may hold tabs but not a newline.
        text += t.File + "\n";
    }
    return text;
}

std::vector<TGridTest> ReadGridTests(const std::string& text)
{
    // The whole header, including its newline, must begin the text.
    if (!text.starts_with(kGridTestsHeader)) {
        throw rt::Exception("this is not the list of a grid's tests that corvatek-cli grid writes");
    }
    std::vector<TGridTest> tests;
    std::size_t start = std::string(kGridTestsHeader).size();
    for (std::size_t line = 2; start < text.size(); ++line) {
        const std::size_t end = text.find('\n', start);
        const std::string record = text.substr(start, end - start);
        // A last record without a newline runs to the end of the text. After a trailing newline,
        // start reaches the size and the loop ends.
        start = end == std::string::npos ? text.size() : end + 1;
        std::uint64_t figures[7] = {};
        std::size_t at = 0;
        for (std::uint64_t& figure : figures) {
            const std::size_t tab = record.find('\t', at);
            // When no tab follows, the field is taken as empty and rejected, so every record needs
            // seven tabs before its file name.
            const std::string field = record.substr(at, tab == std::string::npos ? 0 : tab - at);
            // At most 18 digits always fits in 64 bits, so stoull cannot run out of range. Digits
            // only means no sign and no spaces.
            if (field.empty() || field.size() > 18 || field.find_first_not_of("0123456789") != std::string::npos) {
                throw rt::Exception("line " + std::to_string(line) + ": not a test of the grid");
            }
            figure = std::stoull(field);
            at = tab + 1;
        }
        // Levels and decimals must fit 32 bits. An `at` past the last tab that reaches the end of
        // the record means the file name is empty.
        if (figures[1] > INT32_MAX || figures[2] > INT32_MAX || figures[3] > INT32_MAX || at >= record.size()) {
            throw rt::Exception("line " + std::to_string(line) + ": not a test of the grid");
        }
        // Figure 0 is the shard count, figures 1 to 3 are the settings in the order they were
        // written, and 4 to 6 are seed, step and horizon.
        tests.push_back({record.substr(at),
                         {static_cast<std::int32_t>(figures[1]), static_cast<std::int32_t>(figures[2]),
                          static_cast<std::int32_t>(figures[3])},
                         figures[4],
                         figures[5],
                         figures[6],
                         figures[0]});
    }
    return tests;
}

void CheckGridTests(const std::vector<TStepsFile>& tests, const std::vector<TGridTest>& expected,
                    const std::string& list)
{
    // Shards is set to zero because a merged test is always 1 of 1, while the list keeps each
    // test's split. Both sides are compared with Shards zeroed.
    const auto asked = [](const TStepsRun& run) {
        return TGridTest{run.File, run.Settings, run.Seed, run.Step, run.Horizon, 0};
    };
    std::vector<TGridTest> given;
    for (const TStepsFile& test : tests) {
        given.push_back(asked(test.Run));
        // `t` is taken by value, so zeroing its Shards leaves `expected` untouched.
        const auto listed = std::find_if(expected.begin(), expected.end(), [&](TGridTest t) {
            t.Shards = 0;
            return t == given.back();
        });
        if (listed == expected.end()) {
            throw rt::Exception("the steps of " + TestName(test.Run.File, test.Run.Settings) +
                                " are no test of the grid " + list + " lists");
        }
    }
    std::string missing;
    std::size_t count = 0;
    for (TGridTest t : expected) {
        t.Shards = 0;
        if (std::find(given.begin(), given.end(), t) == given.end()) {
            // Missing tests are joined with "; ", and count decides between "has" and "have" in
            // the message.
            missing += (count++ == 0 ? "" : "; ") + TestName(t.File, t.Settings);
        }
    }
    if (count > 0) {
        throw rt::Exception(list + " lists " + std::to_string(expected.size()) + " tests; " + std::to_string(count) +
                            (count == 1 ? " has" : " have") + " no steps: " + missing +
                            " (their jobs failed or have not run)");
    }
}

}  // namespace backtest
