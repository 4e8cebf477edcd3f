/*
 * Turns price files and lists of stop losses and take profits into shell command lines, one per
 * shard of each test. It also writes the list of tests into the steps folder, for the merge to
 * check against. Everything that can be checked in advance is checked before anything is written:
 * the levels, the file names and duplicates, and each file's length, shard count and level reach.
 * The steps folder is prepared and the list committed only after every file has passed; the jobs
 * are printed last. Each job changes to the current folder and runs the backtest command with
 * every setting spelled out.
 */
#include "backtest/Grid.h"
#include "backtest/WalkForward.h"
#include "calc/SignalSizes.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "prices/PriceFileShape.h"
#include "runtime/Convert.h"
#include "runtime/Pips.h"
#include "settings/TimeFrameOptions.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace cli {

namespace {

// A word for a POSIX shell: in single quotes, a quote inside as '\''.
std::string ShellWord(const std::string& text)
{
    // For example, it's becomes 'it'\''s'. Every other character goes in unchanged, $ and
    // backslash included, because single quotes keep them literal.
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// The price file's name without its extension, in characters that need no quoting anywhere, short
// enough for any file system (the number in front keeps the names apart).
std::string PlainStem(const std::string& file)
{
    // Cuts at the last dot unless the dot comes first, so ".hidden" keeps its whole name. The cut
    // to 100 bytes comes before the replacement, so each byte of a non-ASCII character becomes its
    // own '_'. For example, "EUR USD.v2.csv" gives "EUR_USD.v2".
    std::string stem = rt::FileNameOf(file);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem.erase(dot);
    }
    stem = stem.substr(0, 100);
    for (char& c : stem) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        c = plain ? c : '_';
    }
    return stem;
}

std::int32_t TimeFrameOf(const prices::TPriceFileShape& shape, std::int32_t otherwise)
{
    // Goes from the file's bar seconds to a time frame name and then to its index; if any step
    // finds nothing, `otherwise` is used.
    const auto name = shape.BarSeconds ? prices::TimeFrameOfBars(*shape.BarSeconds) : std::nullopt;
    return name ? settings::TimeFrameIndexOf(*name).value_or(otherwise) : otherwise;
}

// The values in their first order, each once: a value twice would be one test run twice.
std::vector<std::int32_t> EachOnce(const std::vector<std::int32_t>& values)
{
    // For example, {50, 20, 50} gives {50, 20}.
    std::vector<std::int32_t> once;
    for (const std::int32_t value : values) {
        if (std::find(once.begin(), once.end(), value) == once.end()) {
            once.push_back(value);
        }
    }
    return once;
}

// A new folder, or one without CSV files: the merge takes every steps file in it, and one of an
// earlier grid would pass for a cell of this one.
void PrepareStepsFolder(const std::string& folder)
{
    // An existing folder is refused if it holds any .csv file or a grid list; other files may
    // stay. A missing folder is made with its parents. If create_directories returns false without
    // an error, nothing was made, so the path is taken by something that is not a folder; that is
    // reported as not_a_directory. Errors while listing the folder are reported with the folder's
    // name too.
    const std::filesystem::path path = rt::PathOf(folder);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::filesystem::directory_iterator entry(path, error);
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            if (entry->path().extension() == ".csv" || entry->path().filename() == backtest::kGridTestsFile) {
                throw EUsageError(folder + " already holds " + rt::Utf8Of(entry->path().filename()) +
                                  "; give an empty or new folder with --steps-folder");
            }
        }
    } else if (!std::filesystem::create_directories(path, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw rt::Exception(folder + ": " + error.message());
    }
}

// Refuses levels that some step's long-term trade would place at 0 or below: every job of the test
// would fail there.
void CheckLevelsAbove(const std::vector<double>& prices, const TCommandLine& options, std::int32_t decimals,
                      std::int32_t widest)
{
    // Takes the lowest price over the bars the steps start on: kFirstStepBar, then every --step
    // bars, StepCount of them. The widest level is turned from pips into price and scaled for the
    // long term; it must stay below that price. The test is negated, so a NaN also fails. For
    // example, with a divisor of 10000 and a factor of 1.5, 300 pips make 0.045, so a lowest step
    // price of 0.04 is refused.
    const std::size_t steps = backtest::StepCount(prices.size(), options.Step, options.Horizon);
    double lowest = prices[backtest::kFirstStepBar];
    for (std::size_t k = 0; k < steps; ++k) {
        lowest = std::min(lowest, prices[backtest::kFirstStepBar + k * options.Step]);
    }
    if (!(static_cast<double>(widest) / rt::PipDivisorFor(decimals) * calc::kLongTermLevelFactor < lowest)) {
        throw rt::Exception("A level of " + std::to_string(widest) +
                            " pips (1.5 times for the long term) would reach 0 " + "or below from " +
                            rt::FloatToStrGeneral(lowest) + ", a step's price.");
    }
}

}  // namespace

void RunGrid(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out)
{
    for (const std::int32_t stopLoss : options.StopLosses) {
        // Each level is checked alone, with 1 for the other level and for the decimals, in the
        // order {stop loss, take profit, decimals}.
        backtest::CheckWalkForwardSettings({stopLoss, 1, 1});
    }
    for (const std::int32_t takeProfit : options.TakeProfits) {
        backtest::CheckWalkForwardSettings({1, takeProfit, 1});
    }
    // Two names count as the same file if the strings match or they lead to one file. When
    // equivalent fails, for example on a missing file, they count as different, and reading the
    // file later reports the fault.
    for (std::size_t k = 0; k < options.Files.size(); ++k) {
        if (options.Files[k].find_first_of("\r\n") != std::string::npos) {
            throw EUsageError("a file name with a line break cannot stand in a job of one line: " + options.Files[k]);
        }
        for (std::size_t j = 0; j < k; ++j) {
            std::error_code ignored;
            if (options.Files[j] == options.Files[k] ||
                std::filesystem::equivalent(rt::PathOf(options.Files[j]), rt::PathOf(options.Files[k]), ignored)) {
                throw EUsageError(options.Files[k] + " is given twice (as " + options.Files[j] + ")");
            }
        }
    }
    if (options.StepsFolder.find_first_of("\r\n") != std::string::npos) {
        throw EUsageError("a folder name with a line break cannot stand in a job of one line: " + options.StepsFolder);
    }
    // The jobs run where this runs, wherever they are started from (a Slurm array submitted from
    // elsewhere, parallel's hosts on a shared disk).
    std::error_code error;
    // The folder is written into every job, so it must fit on one line.
    const std::string here = rt::Utf8Of(std::filesystem::current_path(error));
    if (error || here.find_first_of("\r\n") != std::string::npos) {
        throw rt::Exception("The current folder cannot stand in a job of one line.");
    }
    // Every file is read now, so that one its tests would refuse fails here and not on a cluster.
    std::vector<std::string> jobs;
    std::vector<backtest::TGridTest> tests;
    // Numbers are zero-padded to the width of the file count, so 12 files give 01 to 12 and the
    // steps files sort in order.
    const std::size_t width = std::to_string(options.Files.size()).size();
    for (std::size_t k = 0; k < options.Files.size(); ++k) {
        const std::string& file = options.Files[k];
        ForFile(file, [&] {
            const prices::TLoadedPrices history = ReadPrices(file, options, std::numeric_limits<std::size_t>::max());
            CheckWalkForwardLength(history.Prices.size(), options.Horizon);
            const std::size_t steps = backtest::StepCount(history.Prices.size(), options.Step, options.Horizon);
            // Each shard needs at least one step. For example, 3 steps and --grid-shards 4 give "A
            // test of 3 steps splits into 3 shards at most, not 4."
            if (options.GridShards > steps) {
                throw rt::Exception("A test of " + std::to_string(steps) + (steps == 1 ? " step" : " steps") +
                                    " splits into " + std::to_string(steps) + (steps == 1 ? " shard" : " shards") +
                                    " at most, not " + std::to_string(options.GridShards) + ".");
            }
            // A file's own bars and decimals go before the time frame's settings; --decimals before all.
            calc::TSignalSettings settings = SettingsOf(options, paths, TimeFrameOf(history.Shape, options.TimeFrame));
            // File decimals outside 1 to 5 are ignored, and so are the file's decimals whenever
            // --decimals is given.
            if (!options.Decimals && history.Shape.Decimals >= 1 && history.Shape.Decimals <= 5) {
                settings.Decimals = history.Shape.Decimals;
            }
            // Without a list, the settings' single level is used.
            const std::vector<std::int32_t> stopLosses = options.StopLosses.empty()
                                                             ? std::vector<std::int32_t>{settings.StopLossPips}
                                                             : EachOnce(options.StopLosses);
            const std::vector<std::int32_t> takeProfits = options.TakeProfits.empty()
                                                              ? std::vector<std::int32_t>{settings.TakeProfitPips}
                                                              : EachOnce(options.TakeProfits);
            // The history is checked once, with the first pair. The widest of all the levels is
            // then checked against the step prices: stop losses {50, 200} and take profits {100}
            // give 200.
            backtest::CheckWalkForwardHistory(history.Prices,
                                              {stopLosses.front(), takeProfits.front(), settings.Decimals});
            CheckLevelsAbove(history.Prices, options, settings.Decimals,
                             std::max(*std::max_element(stopLosses.begin(), stopLosses.end()),
                                      *std::max_element(takeProfits.begin(), takeProfits.end())));
            std::string number = std::to_string(k + 1);
            number.insert(0, width - number.size(), '0');
            for (const std::int32_t stopLoss : stopLosses) {
                for (const std::int32_t takeProfit : takeProfits) {
                    // One test per pair, listed once however many shards it has. For example, 2
                    // files, 2 stop losses, 3 take profits and 4 shards give 12 tests and 48 jobs.
                    tests.push_back({file,
                                     {stopLoss, takeProfit, settings.Decimals},
                                     options.Seed.value_or(1),
                                     options.Step,
                                     options.Horizon,
                                     options.GridShards});
                    for (std::size_t shard = 1; shard <= options.GridShards; ++shard) {
                        // For example, "steps/07-EURUSD-sl50-tp100-2of4.csv".
                        const std::string stepsFile = options.StepsFolder + "/" + number + "-" + PlainStem(file) +
                                                      "-sl" + std::to_string(stopLoss) + "-tp" +
                                                      std::to_string(takeProfit) + "-" + std::to_string(shard) + "of" +
                                                      std::to_string(options.GridShards) + ".csv";
                        // Decimals, levels, seed, step and horizon are passed explicitly, so a job
                        // does not depend on the settings file where it runs. $CORVATEK_CLI
                        // overrides the program name.
                        std::string job =
                            "cd " + ShellWord(here) + " && \"${CORVATEK_CLI:-corvatek-cli}\" backtest --decimals " +
                            std::to_string(settings.Decimals) + " --stop-loss " + std::to_string(stopLoss) +
                            " --take-profit " + std::to_string(takeProfit) + " --seed " +
                            std::to_string(options.Seed.value_or(1)) + " --step " + std::to_string(options.Step) +
                            " --horizon " + std::to_string(options.Horizon);
                        if (options.Column) {
                            job += " --column " + std::to_string(*options.Column);
                        }
                        // One thread per job, and the summary goes to /dev/null: the steps file is
                        // the job's result.
                        job += " --jobs 1 --shard " + std::to_string(shard) + "/" + std::to_string(options.GridShards) +
                               " --export-csv " + ShellWord(stepsFile) + " " + ShellWord(file) + " >/dev/null";
                        jobs.push_back(job);
                    }
                }
            }
        });
    }
    // Only now, after every file has passed, so an earlier failure leaves no folder behind.
    PrepareStepsFolder(options.StepsFolder);
    // The merge checks the steps files against this list: a test whose jobs failed must not just
    // leave the table one cell short.
    const std::string list = options.StepsFolder + "/" + backtest::kGridTestsFile;
    // The list is committed before any job is printed.
    ForFile(list, [&] {
        TOutputFile listFile(list);
        listFile.Commit(backtest::GridTestsText(tests));
    });
    for (const std::string& job : jobs) {
        out << job << '\n';
    }
}

}  // namespace cli
