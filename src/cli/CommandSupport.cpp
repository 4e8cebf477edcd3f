/*
 * Helpers the commands share to turn a TCommandLine into their inputs: the signal settings of a
 * time frame, the prices of one file, and a check that a history is long enough to test. Settings
 * are built in three layers, each overriding the one before: the time frame's built-in defaults,
 * then the settings file, then the command line.
 */
#include "cli/CommandSupport.h"

#include "backtest/WalkForward.h"
#include "runtime/Convert.h"
#include "runtime/TextFile.h"
#include "settings/TimeFrameOptions.h"

#include <optional>

namespace cli {

calc::TSignalSettings SettingsOf(const TCommandLine& options, const rt::TAppPaths& paths, std::int32_t timeFrame)
{
    // timeFrame must index the settings' default tables, and nothing here checks it.
    const auto index = static_cast<std::size_t>(timeFrame);
    calc::TSignalSettings result;
    result.StopLossPips = settings::kDefaultStopLoss[index];
    result.TakeProfitPips = settings::kDefaultTakeProfit[index];
    if (options.SettingsFile.empty()) {
        // As in the window, a missing settings file stands for the defaults.
        settings::ReadTimeFrameOptions(settings::SettingsFilePath(paths), timeFrame, result.StopLossPips,
                                       result.TakeProfitPips, result.Decimals);
    } else {
        // A file named on the command line that cannot be read is a mistake, not a wish for defaults.
        ForFile(options.SettingsFile, [&] {
            rt::CheckFileReadable(options.SettingsFile);
            settings::ReadTimeFrameOptions(options.SettingsFile, timeFrame, result.StopLossPips, result.TakeProfitPips,
                                           result.Decimals);
        });
    }
    // For example, --stop-loss 12 with a file giving 20 yields 12, and the take profit stays the
    // file's or the default's.
    result.StopLossPips = options.StopLoss.value_or(result.StopLossPips);
    result.TakeProfitPips = options.TakeProfit.value_or(result.TakeProfitPips);
    result.Decimals = options.Decimals.value_or(result.Decimals);
    return result;
}

prices::TLoadedPrices ReadPrices(const std::string& file, const TCommandLine& options, std::size_t keep)
{
    // Passed to ReadPriceFile to answer where the price column is unclear. Without --column this
    // is a usage error that quotes the first line and, when there is one, the line that raised the
    // question.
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
    return prices::ReadPriceFile(file, column, keep);
}

void CheckWalkForwardLength(std::size_t prices, std::size_t horizon)
{
    // With a horizon of 24, a file needs kFirstStepBar + 25 prices: the first step's bar and a
    // full horizon after it.
    const std::size_t least = backtest::kFirstStepBar + 1 + horizon;
    if (prices < least) {
        throw rt::Exception("The file holds only " + std::to_string(prices) + (prices == 1 ? " price" : " prices") +
                            "; a walk-forward test needs at least " + std::to_string(least) + ".");
    }
}

}  // namespace cli
