// corvatek-cli: the signals of price files, and a walk-forward test of the signal, computed by the
// same Qt-free core as the calculation window.
#include "calc/PriceFile.h"
#include "cli/Backtest.h"
#include "runtime/AppPaths.h"
#include "runtime/Convert.h"
#include "settings/TimeFrameOptions.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage = R"(Usage:
  corvatek-cli signal [options] FILE...     the short-term and long-term signals of price files
  corvatek-cli backtest [options] FILE      a walk-forward test of both signals on a price history

Price files: CSV (MetaTrader), TXT (DealBook 360, VT Trader), XML (TradeStation spreadsheet).

Options:
  --stop-loss N       stop-loss distance in pips (default: the settings of --time-frame)
  --take-profit N     take-profit distance in pips
  --decimals N        decimals of the prices, 1 to 5
  --time-frame NAME   take the three above from the settings file ("5 Min" ... "1 Week"; default "15 Min")
  --settings FILE     the settings file to read (default: the program's own "SYS")
  --column N          the price column (from 0) for files whose lines are too short for the usual one
  --seed N            repeatable results: every random draw comes from N
  --json, --csv       signal output as JSON (one object per file) or CSV instead of a table
  backtest only:
  --step K            test every K-th bar (default 1)
  --horizon H         bars a trade is followed (default 24)
  --jobs N            steps computed in parallel (default: all cores)
  --csv FILE          one row per step into FILE
  --help, --version
)";

// An error the user made: its message and exit code 2.
struct UsageError {
    std::string Message;
};

struct Options {
    std::string Command;
    std::vector<std::string> Files;
    std::optional<std::int32_t> StopLoss, TakeProfit, Decimals, Column;
    std::string TimeFrame = "15 Min";
    std::string SettingsFile;
    std::optional<std::uint64_t> Seed;
    bool Json = false;
    bool Csv = false;
    std::string CsvFile;
    std::size_t Step = 1;
    std::size_t Horizon = 24;
    unsigned Jobs = 0;
};

std::int32_t WholeNumber(const std::string& option, const std::string& text)
{
    std::int32_t value = 0;
    if (!rt::TryStrToInt(text, value)) {
        throw UsageError{option + " needs a whole number, not '" + text + "'"};
    }
    return value;
}

// A pip distance: a negative one would put the stop loss on the winning side of the price.
std::int32_t Distance(const std::string& option, const std::string& text)
{
    const std::int32_t value = WholeNumber(option, text);
    if (value < 0) {
        throw UsageError{option + " must be 0 or more, not " + text};
    }
    return value;
}

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw UsageError{arg + " needs a value"};
            }
            return argv[++i];
        };
        if (arg == "--stop-loss") {
            options.StopLoss = Distance(arg, value());
        } else if (arg == "--take-profit") {
            options.TakeProfit = Distance(arg, value());
        } else if (arg == "--decimals") {
            options.Decimals = WholeNumber(arg, value());
            if (*options.Decimals < 1 || *options.Decimals > 5) {
                throw UsageError{"--decimals must lie between 1 and 5"};
            }
        } else if (arg == "--column") {
            options.Column = WholeNumber(arg, value());
        } else if (arg == "--time-frame") {
            options.TimeFrame = value();
        } else if (arg == "--settings") {
            options.SettingsFile = value();
        } else if (arg == "--seed") {
            options.Seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(WholeNumber(arg, value())));
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--csv") {
            // For backtest a file name follows; for signal it selects the CSV output.
            if (options.Command == "backtest") {
                options.CsvFile = value();
            } else {
                options.Csv = true;
            }
        } else if (arg == "--step") {
            options.Step = static_cast<std::size_t>(std::max(1, WholeNumber(arg, value())));
        } else if (arg == "--horizon") {
            options.Horizon = static_cast<std::size_t>(std::max(1, WholeNumber(arg, value())));
        } else if (arg == "--jobs") {
            options.Jobs = static_cast<unsigned>(std::max(1, WholeNumber(arg, value())));
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError{"unknown option " + arg};
        } else if (options.Command.empty()) {
            options.Command = arg;
        } else {
            options.Files.push_back(arg);
        }
    }
    if (options.Command != "signal" && options.Command != "backtest") {
        throw UsageError{options.Command.empty() ? "no command given" : "unknown command " + options.Command};
    }
    if (options.Files.empty()) {
        throw UsageError{"no price file given"};
    }
    if (options.Command == "backtest" && options.Files.size() != 1) {
        throw UsageError{"backtest takes one price file"};
    }
    return options;
}

cli::TSignalSettings Settings(const Options& options)
{
    std::int32_t index = -1;
    for (std::size_t k = 0; k < settings::kTimeFrameNames.size(); ++k) {
        if (options.TimeFrame == settings::kTimeFrameNames[k]) {
            index = static_cast<std::int32_t>(k);
        }
    }
    if (index < 0) {
        throw UsageError{"unknown time frame '" + options.TimeFrame + "'"};
    }
    cli::TSignalSettings result;
    result.StopLossPips = settings::kDefaultStopLoss[static_cast<std::size_t>(index)];
    result.TakeProfitPips = settings::kDefaultTakeProfit[static_cast<std::size_t>(index)];
    const std::string file = options.SettingsFile.empty() ? settings::SettingsFilePath() : options.SettingsFile;
    settings::ReadTimeFrameOptions(file, index, result.StopLossPips, result.TakeProfitPips, result.Decimals);
    result.StopLossPips = options.StopLoss.value_or(result.StopLossPips);
    result.TakeProfitPips = options.TakeProfit.value_or(result.TakeProfitPips);
    result.Decimals = options.Decimals.value_or(result.Decimals);
    return result;
}

// The newest fifty prices for a signal, the whole history for a walk-forward test.
std::vector<double> ReadPrices(const std::string& file, const Options& options)
{
    const std::size_t keep =
        options.Command == "backtest" ? std::numeric_limits<std::size_t>::max() : calc::kLoadedPricesMax;
    const auto column = [&](const calc::TColumnQuestion&) -> std::optional<std::string> {
        if (!options.Column) {
            throw UsageError{file + ": its lines have fewer fields than the price column; give --column N"};
        }
        return rt::IntToStr(*options.Column);
    };
    return calc::ReadPriceFile(file, column, keep).Prices;
}

const char* SignalName(std::int32_t signal)
{
    return signal == calc::kBuy ? "BUY" : signal == calc::kSell ? "SELL" : "NOTRADE";
}

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

struct SignalRow {
    std::string File, Term, Signal, Predicted, StopLoss, TakeProfit, Buy, Sell;
};

SignalRow Row(const std::string& file, const char* term, const calc::TSignalOutput& out, std::int32_t decimals)
{
    const bool trade = out.Decision.Signal != calc::kNoTrade;
    return {file,
            term,
            SignalName(out.Decision.Signal),
            rt::FormatPrice(out.Predicted, decimals),
            trade ? rt::FormatPrice(out.Decision.StopLoss, decimals) : "",
            trade ? rt::FormatPrice(out.Decision.TakeProfit, decimals) : "",
            rt::FormatFixed(out.Decision.Buy, 2),
            rt::FormatFixed(out.Decision.Sell, 2)};
}

int RunSignal(const Options& options)
{
    const cli::TSignalSettings settings = Settings(options);
    std::vector<SignalRow> rows;
    for (const std::string& file : options.Files) {
        const std::vector<double> prices = ReadPrices(file, options);
        if (prices.size() < calc::kMinSignalPrices) {
            throw rt::Exception(file + ": " + calc::TooFewPricesMessage(prices.size()));
        }
        const std::uint64_t* seed = options.Seed ? &*options.Seed : nullptr;
        const cli::TSignals signals = cli::ComputeSignals(prices, settings, seed);
        rows.push_back(Row(file, "short", signals.Short, settings.Decimals));
        rows.push_back(Row(file, "long", signals.Long, settings.Decimals));
    }
    if (options.Json) {
        for (std::size_t i = 0; i < rows.size(); i += 2) {
            std::cout << "{\"file\":" << JsonText(rows[i].File);
            for (const SignalRow* row : {&rows[i], &rows[i + 1]}) {
                std::cout << ",\"" << row->Term << "\":{\"signal\":" << JsonText(row->Signal)
                          << ",\"predicted\":" << row->Predicted
                          << ",\"stop_loss\":" << (row->StopLoss.empty() ? "null" : row->StopLoss)
                          << ",\"take_profit\":" << (row->TakeProfit.empty() ? "null" : row->TakeProfit)
                          << ",\"buy_percent\":" << row->Buy << ",\"sell_percent\":" << row->Sell << "}";
            }
            std::cout << "}\n";
        }
    } else if (options.Csv) {
        std::cout << "file,term,signal,predicted,stop_loss,take_profit,buy_percent,sell_percent\n";
        for (const SignalRow& r : rows) {
            std::cout << JsonText(r.File) << ',' << r.Term << ',' << r.Signal << ',' << r.Predicted << ',' << r.StopLoss
                      << ',' << r.TakeProfit << ',' << r.Buy << ',' << r.Sell << '\n';
        }
    } else {
        const std::vector<std::string> header = {"file",      "term",        "signal", "predicted",
                                                 "stop loss", "take profit", "buy %",  "sell %"};
        std::vector<std::vector<std::string>> table = {header};
        for (const SignalRow& r : rows) {
            table.push_back({r.File, r.Term, r.Signal, r.Predicted, r.StopLoss, r.TakeProfit, r.Buy, r.Sell});
        }
        std::vector<std::size_t> widths(header.size(), 0);
        for (const auto& line : table) {
            for (std::size_t c = 0; c < line.size(); ++c) {
                widths[c] = std::max(widths[c], line[c].size());
            }
        }
        for (const auto& line : table) {
            for (std::size_t c = 0; c < line.size(); ++c) {
                std::cout << line[c] << std::string(widths[c] - line[c].size() + (c + 1 < line.size() ? 2 : 0), ' ');
            }
            std::cout << '\n';
        }
    }
    return 0;
}

std::string Percent(double share) { return rt::FormatFixed(100 * share, 1) + "%"; }

int RunBacktest(const Options& options)
{
    const std::vector<double> prices = ReadPrices(options.Files[0], options);
    if (prices.size() < 51 + options.Horizon) {
        throw rt::Exception(options.Files[0] + ": the file holds only " + std::to_string(prices.size()) +
                            " prices; a walk-forward test needs at least " + std::to_string(51 + options.Horizon) +
                            ".");
    }
    cli::TBacktestOptions test;
    test.Settings = Settings(options);
    test.Step = options.Step;
    test.Horizon = options.Horizon;
    test.Jobs = options.Jobs > 0 ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    test.Seed = options.Seed.value_or(1);
    std::mutex progressLock;
    const auto started = std::chrono::steady_clock::now();
    if (::isatty(2)) {
        test.OnProgress = [&](std::size_t done, std::size_t total) {
            const std::lock_guard<std::mutex> lock(progressLock);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
            const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0;
            std::fprintf(stderr, "\r%zu/%zu steps, %.1f steps/s, %.0f s left   ", done, total, rate, left);
            if (done == total) {
                std::fputc('\n', stderr);
            }
        };
    }
    const std::vector<cli::TStepResult> steps = cli::WalkForward(prices, test);

    std::cout << "Walk-forward test of " << options.Files[0] << ": " << steps.size() << " steps, every " << options.Step
              << " bar(s), trades followed for " << options.Horizon << " bars, stop loss " << test.Settings.StopLossPips
              << " / take profit " << test.Settings.TakeProfitPips << " pips (" << test.Settings.Decimals
              << " decimals; the long term 1.5 times both).\n\n";
    const struct {
        const char* name;
        cli::TTradeResult cli::TStepResult::*which;
    } kinds[] = {{"short", &cli::TStepResult::Short},
                 {"long", &cli::TStepResult::Long},
                 {"coin flip", &cli::TStepResult::CoinFlip},
                 {"always buy", &cli::TStepResult::AlwaysBuy}};
    std::printf("%-11s %6s %6s %8s %6s %6s %6s %9s %17s %12s\n", "signal", "buy", "sell", "notrade", "won", "lost",
                "open", "win rate", "95% interval", "pips/trade");
    for (const auto& kind : kinds) {
        const cli::TSummary s = cli::Summarise(steps, kind.which);
        const std::size_t decided = s.Wins + s.Losses;
        std::printf("%-11s %6zu %6zu %8zu %6zu %6zu %6zu %9s %8s..%-8s %12s\n", kind.name, s.Buy, s.Sell, s.NoTrade,
                    s.Wins, s.Losses, s.Open,
                    decided > 0 ? Percent(static_cast<double>(s.Wins) / static_cast<double>(decided)).c_str() : "-",
                    Percent(s.WinRate.Low).c_str(), Percent(s.WinRate.High).c_str(),
                    rt::FormatFixed(s.MeanPips, 1).c_str());
    }
    if (!options.CsvFile.empty()) {
        std::ofstream csv(options.CsvFile, std::ios::binary);
        csv << "bar,price,short_signal,short_outcome,short_pips,long_signal,long_outcome,long_pips\n";
        const auto outcome = [](cli::TOutcome o) {
            return o == cli::TOutcome::Win    ? "win"
                   : o == cli::TOutcome::Loss ? "loss"
                   : o == cli::TOutcome::Open ? "open"
                                              : "";
        };
        for (const cli::TStepResult& step : steps) {
            csv << step.Bar << ',' << rt::FloatToStrGeneral(step.Price) << ',' << SignalName(step.Short.Signal) << ','
                << outcome(step.Short.Outcome) << ',' << rt::FormatFixed(step.Short.Pips, 1) << ','
                << SignalName(step.Long.Signal) << ',' << outcome(step.Long.Outcome) << ','
                << rt::FormatFixed(step.Long.Pips, 1) << '\n';
        }
        if (!csv) {
            throw rt::Exception("Unable to write to " + options.CsvFile);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version" || arg == "-v") {
            std::cout << "corvatek-cli " << CORVATEK_VERSION << "\n";
            return 0;
        }
    }
    try {
        const Options options = Parse(argc, argv);
        return options.Command == "signal" ? RunSignal(options) : RunBacktest(options);
    } catch (const UsageError& error) {
        std::cerr << "corvatek-cli: " << error.Message << "\n(corvatek-cli --help lists the commands and options)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "corvatek-cli: " << error.what() << "\n";
        return 1;
    }
}
