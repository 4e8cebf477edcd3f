#include "cli/Commands.h"

#include "backtest/StepsFile.h"
#include "backtest/TrackRecordRun.h"
#include "backtest/WalkForward.h"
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

// Runs `body`; an error it raises comes back with `file` in front of its message.
template <typename Body>
auto ForFile(const std::string& file, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const EUsageError&) {
        throw;
    } catch (const std::exception& error) {
        // The readers' own messages may begin with the file's name already ("x.xls is not a price file.").
        const std::string message = error.what();
        const std::string name = rt::FileNameOf(file);
        if (!name.empty() && message.starts_with(name + " ")) {
            throw rt::Exception(file + message.substr(name.size()));
        }
        throw rt::Exception(file + ": " + message);
    }
}

calc::TSignalSettings Settings(const TCommandLine& options, const rt::TAppPaths& paths)
{
    const auto index = static_cast<std::size_t>(options.TimeFrame);
    calc::TSignalSettings result;
    result.StopLossPips = settings::kDefaultStopLoss[index];
    result.TakeProfitPips = settings::kDefaultTakeProfit[index];
    if (options.SettingsFile.empty()) {
        // As in the window, a missing settings file stands for the defaults.
        settings::ReadTimeFrameOptions(settings::SettingsFilePath(paths), options.TimeFrame, result.StopLossPips,
                                       result.TakeProfitPips, result.Decimals);
    } else {
        // A file named on the command line that cannot be read is a mistake, not a wish for defaults.
        ForFile(options.SettingsFile, [&] {
            rt::CheckFileReadable(options.SettingsFile);
            settings::ReadTimeFrameOptions(options.SettingsFile, options.TimeFrame, result.StopLossPips,
                                           result.TakeProfitPips, result.Decimals);
        });
    }
    result.StopLossPips = options.StopLoss.value_or(result.StopLossPips);
    result.TakeProfitPips = options.TakeProfit.value_or(result.TakeProfitPips);
    result.Decimals = options.Decimals.value_or(result.Decimals);
    return result;
}

// The newest fifty prices for a signal, the whole history for a walk-forward test.
std::vector<double> ReadPrices(const std::string& file, const TCommandLine& options)
{
    const std::size_t keep =
        options.Command == TCommand::Backtest ? std::numeric_limits<std::size_t>::max() : prices::kLoadedPricesMax;
    const auto column = [&](const prices::TColumnQuestion& question) -> std::optional<std::string> {
        if (!options.Column) {
            throw EUsageError(file + ": which field holds the price is not clear; give --column N, counting from 0 (" +
                              (question.Line.empty()
                                   ? "first line: " + question.FirstLine
                                   : "first line: " + question.FirstLine + "; the line in question: " + question.Line) +
                              ")");
        }
        return rt::IntToStr(*options.Column);
    };
    return prices::ReadPriceFile(file, column, keep).Prices;
}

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

std::string PricesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " price" : " prices"); }

}  // namespace

void RunSignal(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out)
{
    const calc::TSignalSettings settings = Settings(options, paths);
    const std::uint64_t* seed = options.Seed ? &*options.Seed : nullptr;
    std::vector<TFileSignals> files;
    for (const std::string& file : options.Files) {
        files.push_back({file, ForFile(file, [&] {
                             const std::vector<double> prices = ReadPrices(file, options);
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

void RunBacktest(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out)
{
    const std::string& file = options.Files.front();
    backtest::TBacktestOptions test;
    test.Settings = Settings(options, paths);
    test.Step = options.Step;
    test.Horizon = options.Horizon;
    test.Jobs = options.Jobs > 0 ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    test.Seed = options.Seed.value_or(1);
    test.Shard = options.Shard;
    test.Shards = options.Shards;
    backtest::CheckWalkForwardSettings(test.Settings);
    const std::vector<double> prices = ForFile(file, [&] {
        std::vector<double> history = ReadPrices(file, options);
        if (history.size() < backtest::kFirstStepBar + 1 + options.Horizon) {
            throw rt::Exception("The file holds only " + PricesText(history.size()) +
                                "; a walk-forward test needs at least " +
                                std::to_string(backtest::kFirstStepBar + 1 + options.Horizon) + ".");
        }
        return history;
    });
    // Opened before the test, so that a file that cannot be written is reported before the work.
    std::optional<TOutputFile> stepsFile;
    if (!options.ExportCsv.empty()) {
        std::error_code ignored;
        if (std::filesystem::equivalent(rt::PathOf(options.ExportCsv), rt::PathOf(file), ignored)) {
            throw EUsageError(options.ExportCsv + ": this is the price file; --export-csv needs another file");
        }
        ForFile(options.ExportCsv, [&] { stepsFile.emplace(options.ExportCsv); });
    }

    std::mutex progressLock;
    const auto started = std::chrono::steady_clock::now();
    if (rt::StandardErrorIsTerminal()) {
        test.OnProgress = [&](std::size_t done, std::size_t total) {
            const std::lock_guard<std::mutex> lock(progressLock);
            const backtest::TRunProgress progress{
                done, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()};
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
        backtest::WriteStepsFile(csv, backtest::StepsRunOf(file, test, prices), steps);
        // The summary goes out first: a steps file that fails now does not cost the results.
        out.flush();
        ForFile(options.ExportCsv, [&] { stepsFile->Commit(csv.str()); });
    }
}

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
    const backtest::TStepsFile whole = backtest::MergeStepsFiles(shards, options.Files);
    WriteBacktestReport(out, options.Format, whole.Run.File, whole.Steps, backtest::OptionsOf(whole.Run));
    if (stepsFile) {
        std::ostringstream csv;
        backtest::WriteStepsFile(csv, whole.Run, whole.Steps);
        out.flush();
        ForFile(options.ExportCsv, [&] { stepsFile->Commit(csv.str()); });
    }
}

std::string WindowsUserDataFolder(const std::string& appData) { return appData.empty() ? "" : appData + "\\Corvatek"; }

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
