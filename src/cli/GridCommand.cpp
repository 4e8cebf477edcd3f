#include "backtest/WalkForward.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "prices/PriceFileShape.h"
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
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// The price file's name without its extension, in characters that need no quoting anywhere.
std::string PlainStem(const std::string& file)
{
    std::string stem = rt::FileNameOf(file);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem.erase(dot);
    }
    for (char& c : stem) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        c = plain ? c : '_';
    }
    return stem;
}

std::int32_t TimeFrameOf(const prices::TPriceFileShape& shape, std::int32_t otherwise)
{
    if (shape.BarSeconds) {
        if (const auto name = prices::TimeFrameOfBars(*shape.BarSeconds)) {
            for (std::size_t k = 0; k < settings::kTimeFrameNames.size(); ++k) {
                if (*name == settings::kTimeFrameNames[k]) {
                    return static_cast<std::int32_t>(k);
                }
            }
        }
    }
    return otherwise;
}

// The values in their first order, each once: a value twice would be one test run twice.
std::vector<std::int32_t> EachOnce(const std::vector<std::int32_t>& values)
{
    std::vector<std::int32_t> once;
    for (const std::int32_t value : values) {
        if (std::find(once.begin(), once.end(), value) == once.end()) {
            once.push_back(value);
        }
    }
    return once;
}

// A new folder, or an empty one: the merge takes every steps file in it, and one of an earlier
// grid would pass for a cell of this one.
void PrepareStepsFolder(const std::string& folder)
{
    const std::filesystem::path path = rt::PathOf(folder);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (entry.path().extension() == ".csv") {
                throw EUsageError(folder + " already holds steps files (" + rt::Utf8Of(entry.path().filename()) +
                                  "); give an empty or new folder with --steps-folder");
            }
        }
        return;
    }
    if (!std::filesystem::create_directories(path, error)) {
        throw rt::Exception(folder + ": " + (error ? error.message() : std::string("Unable to create the folder")));
    }
}

}  // namespace

void RunGrid(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out)
{
    for (const std::int32_t stopLoss : options.StopLosses) {
        backtest::CheckWalkForwardSettings({stopLoss, 1, 1});
    }
    for (const std::int32_t takeProfit : options.TakeProfits) {
        backtest::CheckWalkForwardSettings({1, takeProfit, 1});
    }
    for (std::size_t k = 0; k < options.Files.size(); ++k) {
        for (std::size_t j = 0; j < k; ++j) {
            std::error_code ignored;
            if (options.Files[j] == options.Files[k] ||
                std::filesystem::equivalent(rt::PathOf(options.Files[j]), rt::PathOf(options.Files[k]), ignored)) {
                throw EUsageError(options.Files[k] + " is given twice (as " + options.Files[j] + ")");
            }
        }
    }
    // Every file is read now, so that one its tests would refuse fails here and not on a cluster.
    std::vector<std::string> jobs;
    const std::size_t width = std::to_string(options.Files.size()).size();
    for (std::size_t k = 0; k < options.Files.size(); ++k) {
        const std::string& file = options.Files[k];
        ForFile(file, [&] {
            const prices::TLoadedPrices history = ReadPrices(file, options, std::numeric_limits<std::size_t>::max());
            CheckWalkForwardLength(history.Prices.size(), options.Horizon);
            const std::size_t steps = backtest::StepCount(history.Prices.size(), options.Step, options.Horizon);
            if (options.GridShards > steps) {
                throw rt::Exception("A test of " + std::to_string(steps) + (steps == 1 ? " step" : " steps") +
                                    " splits into " + std::to_string(steps) + (steps == 1 ? " shard" : " shards") +
                                    " at most, not " + std::to_string(options.GridShards) + ".");
            }
            // A file's own bars and decimals go before the time frame's settings.
            calc::TSignalSettings settings = SettingsOf(options, paths, TimeFrameOf(history.Shape, options.TimeFrame));
            if (!options.Decimals && history.Shape.Decimals >= 1 && history.Shape.Decimals <= 5) {
                settings.Decimals = history.Shape.Decimals;
            }
            const std::vector<std::int32_t> stopLosses = options.StopLosses.empty()
                                                             ? std::vector<std::int32_t>{settings.StopLossPips}
                                                             : EachOnce(options.StopLosses);
            const std::vector<std::int32_t> takeProfits = options.TakeProfits.empty()
                                                              ? std::vector<std::int32_t>{settings.TakeProfitPips}
                                                              : EachOnce(options.TakeProfits);
            backtest::CheckWalkForwardHistory(history.Prices,
                                              {stopLosses.front(), takeProfits.front(), settings.Decimals});
            std::string number = std::to_string(k + 1);
            number.insert(0, width - number.size(), '0');
            for (const std::int32_t stopLoss : stopLosses) {
                for (const std::int32_t takeProfit : takeProfits) {
                    for (std::size_t shard = 1; shard <= options.GridShards; ++shard) {
                        const std::string stepsFile = options.StepsFolder + "/" + number + "-" + PlainStem(file) +
                                                      "-sl" + std::to_string(stopLoss) + "-tp" +
                                                      std::to_string(takeProfit) + "-" + std::to_string(shard) + "of" +
                                                      std::to_string(options.GridShards) + ".csv";
                        std::string job = "\"${CORVATEK_CLI:-corvatek-cli}\" backtest --decimals " +
                                          std::to_string(settings.Decimals) + " --stop-loss " +
                                          std::to_string(stopLoss) + " --take-profit " + std::to_string(takeProfit) +
                                          " --seed " + std::to_string(options.Seed.value_or(1)) + " --step " +
                                          std::to_string(options.Step) + " --horizon " +
                                          std::to_string(options.Horizon);
                        if (options.Column) {
                            job += " --column " + std::to_string(*options.Column);
                        }
                        job += " --jobs 1 --shard " + std::to_string(shard) + "/" + std::to_string(options.GridShards) +
                               " --export-csv " + ShellWord(stepsFile) + " " + ShellWord(file) + " >/dev/null";
                        jobs.push_back(job);
                    }
                }
            }
        });
    }
    PrepareStepsFolder(options.StepsFolder);
    for (const std::string& job : jobs) {
        out << job << '\n';
    }
}

}  // namespace cli
