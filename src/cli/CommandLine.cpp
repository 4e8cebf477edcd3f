#include "cli/CommandLine.h"

#include "runtime/Convert.h"
#include "settings/TimeFrameOptions.h"

namespace cli {

const char* const kUsage = R"(Usage:
  corvatek-cli signal [options] FILE...     the short-term and long-term signals of price files
  corvatek-cli backtest [options] FILE      a walk-forward test of both signals on a price history
  corvatek-cli merge [--export-csv FILE] [--format F] STEPS...
                                            the report (and steps) of a test run in shards, from
                                            the shards' steps files
  corvatek-cli --help | --version

Price files: CSV (MetaTrader), TXT (DealBook 360, VT Trader), XML (TradeStation spreadsheet).

Options:
  --stop-loss N       stop-loss distance in pips (default: the settings of --time-frame)
  --take-profit N     take-profit distance in pips
  --decimals N        decimals of the prices, 1 to 5
  --time-frame NAME   take the three above from the settings file ("5 Min", "15 Min", "30 Min",
                      "1 Hour", "4 Hours", "1 Day", "1 Week"; default "15 Min")
  --settings FILE     the settings file to read (default: the program's own "SYS")
  --column N          the price column (from 0) where the file leaves it unclear (no header naming it,
                      a volume where the close should be, lines shorter than the usual column)
  --seed N            repeatable results: every random draw comes from N
  --format FORMAT     table (default), json or csv: signal writes one object or row per file
                      and term, backtest and merge one per kind (short, long, coin flip,
                      always buy)
  --json, --csv       short for --format json and --format csv
  backtest only:
  --step K            test every K-th bar (default 1)
  --horizon H         bars a trade is followed (default 24)
  --jobs N            steps computed in parallel (default: all cores)
  --export-csv FILE   also write one row per step into FILE (replaced only when the test succeeds)
  --shard I/N         compute only the I-th of N shares of the steps (write them with --export-csv;
                      merge puts the shards' files together)

  -h, --help          show this help and exit
  -V, --version       show the version and exit

Exit status: 0 done, 1 failure (a file, a computation), 2 usage error.
)";

namespace {

std::int32_t WholeNumber(const std::string& option, const std::string& text)
{
    std::int32_t value = 0;
    if (!rt::TryStrToInt(text, value)) {
        const std::string_view digits = std::string_view(text).substr(!text.empty() && text[0] == '-' ? 1 : 0);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
            throw EUsageError(option + " " + text + " is out of range: at most 2147483647");
        }
        throw EUsageError(option + " needs a whole number, not '" + text + "'");
    }
    return value;
}

std::int32_t AtLeast(std::int32_t least, const std::string& option, const std::string& text)
{
    const std::int32_t value = WholeNumber(option, text);
    if (value < least) {
        throw EUsageError(option + " must be " + std::to_string(least) + " or more, not " + text);
    }
    return value;
}

std::string FileName(const std::string& option, const std::string& text)
{
    if (text.empty()) {
        throw EUsageError(option + " needs a file name");
    }
    return text;
}

std::int32_t TimeFrameIndex(const std::string& name)
{
    for (std::size_t k = 0; k < settings::kTimeFrameNames.size(); ++k) {
        if (name == settings::kTimeFrameNames[k]) {
            return static_cast<std::int32_t>(k);
        }
    }
    throw EUsageError("unknown time frame '" + name + "'");
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine options;
    std::string command;
    std::string backtestOption;  // the first option given that only backtest takes
    std::string formatOption;    // how the output format was asked for, as typed
    const auto setFormat = [&](TOutputFormat format, const std::string& spelling) {
        if (!formatOption.empty() && format != options.Format) {
            throw EUsageError(formatOption + " and " + spelling + " ask for two output formats; give one");
        }
        options.Format = format;
        formatOption = spelling;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw EUsageError(arg + " needs a value");
            }
            return arguments[++i];
        };
        if (arg == "-h" || arg == "--help") {
            options.Action = TAction::Help;
            return options;
        }
        if (arg == "-V" || arg == "-v" || arg == "--version") {
            options.Action = TAction::Version;
            return options;
        }
        if (arg == "--stop-loss") {
            // A negative distance would put the stop loss on the winning side of the price.
            options.StopLoss = AtLeast(0, arg, value());
        } else if (arg == "--take-profit") {
            options.TakeProfit = AtLeast(0, arg, value());
        } else if (arg == "--decimals") {
            options.Decimals = WholeNumber(arg, value());
            if (*options.Decimals < 1 || *options.Decimals > 5) {
                throw EUsageError("--decimals must lie between 1 and 5");
            }
        } else if (arg == "--column") {
            options.Column = AtLeast(0, arg, value());
        } else if (arg == "--time-frame") {
            options.TimeFrame = TimeFrameIndex(value());
        } else if (arg == "--settings") {
            options.SettingsFile = FileName(arg, value());
        } else if (arg == "--seed") {
            options.Seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(WholeNumber(arg, value())));
        } else if (arg == "--format") {
            const std::string& name = value();
            if (name == "table") {
                setFormat(TOutputFormat::Table, arg + " " + name);
            } else if (name == "json") {
                setFormat(TOutputFormat::Json, arg + " " + name);
            } else if (name == "csv") {
                setFormat(TOutputFormat::Csv, arg + " " + name);
            } else {
                throw EUsageError("--format takes table, json or csv, not '" + name + "'");
            }
        } else if (arg == "--json") {
            setFormat(TOutputFormat::Json, arg);
        } else if (arg == "--csv") {
            setFormat(TOutputFormat::Csv, arg);
        } else if (arg == "--step" || arg == "--horizon" || arg == "--jobs" || arg == "--export-csv" ||
                   arg == "--shard") {
            if (backtestOption.empty()) {
                backtestOption = arg;
            }
            if (arg == "--step") {
                options.Step = static_cast<std::size_t>(AtLeast(1, arg, value()));
            } else if (arg == "--horizon") {
                options.Horizon = static_cast<std::size_t>(AtLeast(1, arg, value()));
            } else if (arg == "--jobs") {
                options.Jobs = static_cast<unsigned>(AtLeast(1, arg, value()));
            } else if (arg == "--shard") {
                const std::string& text = value();
                const std::size_t slash = text.find('/');
                std::int32_t shard = 0;
                std::int32_t shards = 0;
                if (slash == std::string::npos || !rt::TryStrToInt(text.substr(0, slash), shard) ||
                    !rt::TryStrToInt(text.substr(slash + 1), shards) || shards < 1 || shard < 1 || shard > shards) {
                    throw EUsageError("--shard takes I/N with 1 <= I <= N, not '" + text + "'");
                }
                options.Shard = static_cast<std::size_t>(shard);
                options.Shards = static_cast<std::size_t>(shards);
            } else {
                options.ExportCsv = FileName(arg, value());
            }
        } else if (!arg.empty() && arg[0] == '-') {
            throw EUsageError("unknown option " + arg);
        } else if (command.empty()) {
            command = arg;
        } else {
            options.Files.push_back(arg);
        }
    }
    if (command.empty()) {
        throw EUsageError("no command given");
    }
    if (command != "signal" && command != "backtest" && command != "merge") {
        throw EUsageError("unknown command " + command);
    }
    options.Command = command == "signal"     ? TCommand::Signal
                      : command == "backtest" ? TCommand::Backtest
                                              : TCommand::Merge;
    if (options.Command == TCommand::Signal && !backtestOption.empty()) {
        throw EUsageError(backtestOption + " applies only to backtest");
    }
    if (options.Command == TCommand::Merge) {
        // A merge repeats the test its files describe: anything else would contradict them.
        TCommandLine plain;
        plain.Command = TCommand::Merge;
        plain.Files = options.Files;
        plain.ExportCsv = options.ExportCsv;
        plain.Format = options.Format;
        if (!(options == plain)) {
            throw EUsageError("merge takes only --export-csv and --format; the steps files say how their test ran");
        }
        if (options.Files.empty()) {
            throw EUsageError("no steps file given");
        }
        return options;
    }
    if (options.Files.empty()) {
        throw EUsageError("no price file given");
    }
    if (options.Command == TCommand::Backtest && options.Files.size() != 1) {
        throw EUsageError("backtest takes one price file");
    }
    return options;
}

}  // namespace cli
