#include "backtest/Grid.h"

#include "runtime/Exceptions.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace backtest {

namespace {

// What tells one test of a grid from another; the split into shards is the merge's to check.
auto TestKey(const TStepsRun& run)
{
    return std::make_tuple(run.File, run.Settings.StopLossPips, run.Settings.TakeProfitPips, run.Settings.Decimals,
                           run.Seed, run.Step, run.Horizon, run.TotalSteps, run.Prices, run.PricesHash);
}

TGridPart PartOf(const std::vector<TStepResult>& steps)
{
    return {steps.size(), Summarise(steps, &TStepResult::Short), Summarise(steps, &TStepResult::CoinFlip)};
}

}  // namespace

std::vector<TStepsFile> MergeGridTests(std::vector<TStepsFile> files, const std::vector<std::string>& names)
{
    std::map<decltype(TestKey(TStepsRun{})), std::vector<std::size_t>> tests;
    for (std::size_t i = 0; i < files.size(); ++i) {
        tests[TestKey(files[i].Run)].push_back(i);
    }
    std::vector<TStepsFile> merged;
    for (const auto& [key, members] : tests) {
        std::vector<TStepsFile> shards;
        std::vector<std::string> shardNames;
        for (const std::size_t i : members) {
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
    const std::size_t held = (steps.size() * static_cast<std::size_t>(heldPercent) + 50) / 100;
    const auto heldStart = steps.end() - static_cast<std::ptrdiff_t>(held);
    split.Held.assign(heldStart, steps.end());
    for (auto step = steps.begin(); step != heldStart; ++step) {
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
    std::map<std::tuple<std::string, std::size_t, std::uint64_t>, std::size_t> best;  // per price file
    for (const TStepsFile& test : tests) {
        const THoldOut split = SplitHoldOut(test.Steps, test.Run.Horizon, heldPercent);
        cells.push_back({test.Run, PartOf(split.Older), PartOf(split.Held), split.Between, false});
        const TSummary& signal = cells.back().Older.Signal;
        if (signal.Trades() == 0) {
            continue;
        }
        const auto file = std::make_tuple(test.Run.File, test.Run.Prices, test.Run.PricesHash);
        const auto [found, first] = best.try_emplace(file, cells.size() - 1);
        if (!first && signal.MeanPips > cells[found->second].Older.Signal.MeanPips) {
            found->second = cells.size() - 1;
        }
    }
    for (const auto& [file, cell] : best) {
        cells[cell].Best = true;
    }
    return cells;
}

}  // namespace backtest
