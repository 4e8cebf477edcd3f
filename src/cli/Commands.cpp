/*
 * Carries out the signal, backtest and merge commands, and says where the window's data folder
 * lies. Each command reads its input through ForFile, so that a failure names the file it
 * concerns. It computes results with the backtest code and writes a report to `out` in the chosen
 * format. Backtest and merge open the --export-csv file before the long work and refuse it where
 * it is one of their inputs. They commit it only after the report is written and flushed. Merge
 * writes a grid report instead when the steps files hold several tests, a grid list lies beside
 * them, or --held-percent is given.
 */
#include "cli/Commands.h"

#include "backtest/Grid.h"
#include "backtest/StepsFile.h"
#include "backtest/TrackRecordRun.h"
#include "backtest/WalkForward.h"
#include "cli/CommandSupport.h"
#include "cli/OutputFile.h"
#include "cli/Reports.h"
#include "prices/PriceFile.h"
#include "runtime/Convert.h"
#include "runtime/Platform.h"
#include "runtime/SystemFile.h"
#include "runtime/TextFile.h"
#include "settings/TimeFrameOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace cli {

namespace {

// Json and Csv get their own writers; every other format, the table included, falls to the table.
void WriteBacktestReport(std::ostream& out, TOutputFormat format, const std::string& file,
                         const std::vector<backtest::TStepResult>& steps, const backtest::TBacktestOptions& options)
{
    switch (format) {
    case TOutputFormat::Json:
        WriteBacktestJson(out, file, steps, options);
        break;
    case TOutputFormat::Csv:
        WriteBacktestCsv(out, file, steps, options);
        break;
    default:
        WriteBacktestTable(out, file, steps, options);
    }
}

// The lists of tests that `grid` left in the folders of the steps files, all in one, and their
// names for the messages; none where no folder has one.
struct TGridLists {
    std::vector<backtest::TGridTest> Tests;
    std::string Names;
};
// Looks for backtest::kGridTestsFile in the folder of each steps file. Files that share a folder
// read its list once, since `seen` holds every list path already taken. A list that is missing, or
// whose existence cannot be checked, is skipped without an error. Lists from two folders are
// joined in the order of the files, and their names read as "a and b". Returns nullopt only when
// no list was found at all, so an empty list that exists still gives a value.
std::optional<TGridLists> GridListsBeside(const std::vector<std::string>& files)
{
    std::optional<TGridLists> lists;
    std::vector<std::filesystem::path> seen;
    for (const std::string& file : files) {
        const std::filesystem::path list = rt::PathOf(file).parent_path() / backtest::kGridTestsFile;
        std::error_code missing;
        if (std::find(seen.begin(), seen.end(), list) != seen.end() || !std::filesystem::exists(list, missing)) {
            continue;
        }
        seen.push_back(list);
        const std::string name = rt::Utf8Of(list);
        // Errors here name the list, not the steps file beside it.
        const std::vector<backtest::TGridTest> listed = ForFile(name, [&] {
            rt::CheckFileReadable(name);
            return backtest::ReadGridTests(rt::ReadFileText(name));
        });
        if (!lists) {
            lists.emplace();
        }
        lists->Tests.insert(lists->Tests.end(), listed.begin(), listed.end());
        lists->Names += (lists->Names.empty() ? "" : " and ") + name;
    }
    return lists;
}

}  // namespace

// The settings are read once, for --time-frame, and serve every file. Each file keeps only its
// newest prices::kLoadedPricesMax prices. Results stay in the order of the files. A file with
// fewer than calc::kMinSignalPrices prices stops the whole command, and its name comes first in
// the message.
void RunSignal(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out)
{
    const calc::TSignalSettings settings = SettingsOf(options, paths, options.TimeFrame);
    // Null without --seed; otherwise the pointer points into `options`, which outlives every use
    // here.
    const std::uint64_t* seed = options.Seed ? &*options.Seed : nullptr;
    std::vector<TFileSignals> files;
    for (const std::string& file : options.Files) {
        files.push_back({file, ForFile(file, [&] {
                             const std::vector<double> prices =
                                 ReadPrices(file, options, prices::kLoadedPricesMax).Prices;
                             if (prices.size() < calc::kMinSignalPrices) {
                                 throw rt::Exception(prices::TooFewPricesMessage(prices.size()));
                             }
                             return backtest::ComputeSignals(prices, settings, seed, backtest::TTerms::Together);
                         })});
    }
    switch (options.Format) {
    case TOutputFormat::Json:
        WriteSignalJson(out, files, settings.Decimals);
        break;
    case TOutputFormat::Csv:
        WriteSignalCsv(out, files, settings.Decimals);
        break;
    default:
        WriteSignalTable(out, files, settings.Decimals);
    }
}

// Uses the first file only, so at least one must be given. The settings are checked before the
// prices are read, so wrong levels fail before a long file is loaded. The whole history is read
// (`keep` is the largest size_t), and --seed defaults to 1.
void RunBacktest(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out)
{
    const std::string& file = options.Files.front();
    backtest::TBacktestOptions test;
    test.Settings = SettingsOf(options, paths, options.TimeFrame);
    test.Step = options.Step;
    test.Horizon = options.Horizon;
    // hardware_concurrency may report 0; the max keeps at least one job.
    test.Jobs = options.Jobs > 0 ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    test.Seed = options.Seed.value_or(1);
    test.Shard = options.Shard;
    test.Shards = options.Shards;
    backtest::CheckWalkForwardSettings(test.Settings);
    const std::vector<double> prices = ForFile(file, [&] {
        std::vector<double> history = ReadPrices(file, options, std::numeric_limits<std::size_t>::max()).Prices;
        CheckWalkForwardLength(history.size(), options.Horizon);
        return history;
    });
    // Opened before the test, so that a file that cannot be written is reported before the work.
    std::optional<TOutputFile> stepsFile;
    if (!options.ExportCsv.empty()) {
        std::error_code ignored;
        // When the export file does not exist yet, equivalent fails into `ignored` and returns
        // false, so a new file passes. Only an existing file that is the price file is refused.
        if (std::filesystem::equivalent(rt::PathOf(options.ExportCsv), rt::PathOf(file), ignored)) {
            throw EUsageError(options.ExportCsv + ": this is the price file; --export-csv needs another file");
        }
        // Opened inside ForFile, so a failure to open names the export file.
        ForFile(options.ExportCsv, [&] { stepsFile.emplace(options.ExportCsv); });
    }

    // OnProgress takes this lock, so calls from different threads print one line at a time.
    std::mutex progressLock;
    const auto started = std::chrono::steady_clock::now();
    // Progress is shown only on a terminal; with stderr redirected OnProgress stays empty and
    // nothing is printed.
    if (rt::StandardErrorIsTerminal()) {
        test.OnProgress = [&](std::size_t done, std::size_t total) {
            const std::lock_guard<std::mutex> lock(progressLock);
            const backtest::TRunProgress progress{
                done, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()};
            // The carriage return rewrites one line in place, and the trailing spaces blank what a
            // longer earlier line left behind. A newline ends the line once done equals total.
            std::fprintf(stderr, "\r%zu/%zu steps, %.1f steps/s, %.0f s left   ", done, total,
                         progress.StepsPerSecond(), progress.SecondsLeft());
            if (done == total) {
                std::fputc('\n', stderr);
            }
        };
    }
    const std::vector<backtest::TStepResult> steps = ForFile(file, [&] { return backtest::WalkForward(prices, test); });

    WriteBacktestReport(out, options.Format, file, steps, test);
    if (stepsFile) {
        std::ostringstream csv;
        // The steps are built in memory, so Commit receives the whole text at once.
        backtest::WriteStepsFile(csv, backtest::StepsRunOf(file, test, prices), steps);
        // The summary goes out first: a steps file that fails now does not cost the results.
        out.flush();
        ForFile(options.ExportCsv, [&] { stepsFile->Commit(csv.str()); });
    }
}

// Every steps file is checked against --export-csv before any is read. The export file is opened
// before reading for the same reason as in RunBacktest.
void RunMerge(const TCommandLine& options, std::ostream& out)
{
    std::optional<TOutputFile> stepsFile;
    if (!options.ExportCsv.empty()) {
        for (const std::string& file : options.Files) {
            std::error_code ignored;
            if (std::filesystem::equivalent(rt::PathOf(options.ExportCsv), rt::PathOf(file), ignored)) {
                throw EUsageError(options.ExportCsv +
                                  ": this is one of the steps files; --export-csv needs another file");
            }
        }
        ForFile(options.ExportCsv, [&] { stepsFile.emplace(options.ExportCsv); });
    }
    std::vector<backtest::TStepsFile> shards;
    for (const std::string& file : options.Files) {
        shards.push_back(ForFile(file, [&] {
            rt::CheckFileReadable(file);
            return backtest::ReadStepsFile(rt::ReadFileText(file));
        }));
    }
    // One entry per test, built from the shards of all the files.
    const std::vector<backtest::TStepsFile> tests = backtest::MergeGridTests(std::move(shards), options.Files);
    const std::optional<TGridLists> grid = GridListsBeside(options.Files);
    // Any one of the three makes a grid report. Export is refused even for a single test here; the
    // message then says "1 test".
    if (tests.size() > 1 || grid || options.HeldPercent) {
        if (stepsFile) {
            throw EUsageError("these files hold " + std::to_string(tests.size()) +
                              (tests.size() == 1 ? " test" : " tests") +
                              " of a grid; --export-csv writes the steps of one test");
        }
        if (grid) {
            backtest::CheckGridTests(tests, grid->Tests, grid->Names);
        }
        // Without --held-percent, the newest 30 % of steps are held back.
        const int held = options.HeldPercent.value_or(30);
        WriteGridReport(out, options.Format, backtest::GridCellsOf(tests, held), held);
        return;
    }
    const backtest::TStepsFile& whole = tests.front();
    // A single test is reported as the backtest command would report it. Its file name and options
    // are rebuilt from the run recorded in the steps files, not from the command line.
    WriteBacktestReport(out, options.Format, whole.Run.File, whole.Steps, backtest::OptionsOf(whole.Run));
    if (stepsFile) {
        std::ostringstream csv;
        backtest::WriteStepsFile(csv, whole.Run, whole.Steps);
        // Flushed first, as in RunBacktest: a failing steps file leaves the summary already
        // written.
        out.flush();
        ForFile(options.ExportCsv, [&] { stepsFile->Commit(csv.str()); });
    }
}

// "D:\\Data" gives "D:\\Data\\Corvatek"; an empty value gives empty, not "\\Corvatek".
std::string WindowsUserDataFolder(const std::string& appData) { return appData.empty() ? "" : appData + "\\Corvatek"; }

// An absolute XDG_DATA_HOME wins. Otherwise HOME is used, and an empty HOME counts as unset. For
// example, XDG_DATA_HOME "data" with HOME "/home/u" gives "/home/u/.local/share/Corvatek".
std::string UserDataFolder(const char* xdgDataHome, const char* home)
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return std::string(xdgDataHome) + "/Corvatek";
    }
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/Corvatek";
    }
    return "";
}

}  // namespace cli
