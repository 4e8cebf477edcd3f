/*
 * Reads corvatek-cli's arguments into a TCommandLine in two passes. The first pass takes each
 * argument in turn: it converts and range-checks option values, takes the first bare word as the
 * command and the rest as files. The second pass runs once the command is known and refuses, by
 * the kOptionUses table, any option that command does not take. Options may come before or after
 * the command, and a later option of the same name overwrites an earlier one, except two different
 * output formats, which are refused. Every mistake raises EUsageError with a message naming the
 * option and the text given.
 */
#include "cli/CommandLine.h"

#include "runtime/Convert.h"
#include "settings/TimeFrameOptions.h"

#include <utility>

namespace cli {

// Merge is listed twice, once for a sharded test and once for a grid, but the parser knows one
// merge command and accepts --export-csv, --format and --hold-out for it alike.
const char* const kUsage = R"(Usage:
  corvatek-cli signal [options] FILE...     the short-term and long-term signals of price files
  corvatek-cli backtest [options] FILE      a walk-forward test of both signals on a price history
  corvatek-cli merge [--export-csv FILE] [--format F] STEPS...
                                            the report (and steps) of a test run in shards, from
                                            the shards' steps files
  corvatek-cli grid [options] FILE...       the jobs of a grid of walk-forward tests, one command
                                            line a job, for GNU parallel, a Slurm array or a loop
  corvatek-cli merge [--hold-out P] [--format F] STEPS...
                                            the table of a grid, from its steps files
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
  backtest and grid:
  --step K            test every K-th bar (default 1)
  --horizon H         bars a trade is followed (default 24)
  backtest only:
  --jobs N            steps computed in parallel (default: all cores)
  --export-csv FILE   also write one row per step into FILE (replaced only when the test succeeds)
  --shard I/N         compute only the I-th of N shares of the steps (write them with --export-csv;
                      merge puts the shards' files together)
  grid only:
  --stop-loss LIST    stop losses to try, "10,15,20" (and --take-profit LIST): every pair is a test
  --shards N          split each test into N jobs (default 1)
  --steps-folder DIR  where the jobs write their steps files (default grid-steps; new or empty)
  merge of a grid only:
  --hold-out P        the newest P percent of each test's steps are held back (default 30)

Choosing on a grid: the best of many settings looks better than it is, because it was chosen for
its luck as much as for its merit. So merge splits each test by time: the older part chooses the
best cell of each file (the most pips per trade of the short-term signal), the newest P % is held
back, and the table shows the chosen cell's held-back figures beside the older ones. Steps whose
trades ran into the held-back prices count in neither part. A file's own bar length chooses its
time frame, and its decimals come before the settings (--decimals before both). The steps folder's
grid-tests.txt lists the tests: merge refuses a grid with one missing or one not listed.

  -h, --help          show this help and exit
  -V, --version       show the version and exit

Exit status: 0 done, 1 failure (a file, a computation), 2 usage error.
)";

namespace {

// When TryStrToInt fails on text that is all digits, with at most a leading minus, the text is
// taken as too large: "99999999999" gets the range message, while "12a" or "" gets the
// whole-number message.
std::int32_t WholeNumber(const std::string& option, const std::string& text)
{
    std::int32_t value = 0;
    if (!rt::TryStrToInt(text, value)) {
        // The minus is skipped so that "-3000000000" also counts as out of range.
        const std::string_view digits = std::string_view(text).substr(!text.empty() && text[0] == '-' ? 1 : 0);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
            throw EUsageError(option + " " + text + " is out of range: at most 2147483647");
        }
        throw EUsageError(option + " needs a whole number, not '" + text + "'");
    }
    return value;
}

// Only the lower bound is checked here; the upper bound is int32's, from WholeNumber.
std::int32_t AtLeast(std::int32_t least, const std::string& option, const std::string& text)
{
    const std::int32_t value = WholeNumber(option, text);
    if (value < least) {
        throw EUsageError(option + " must be " + std::to_string(least) + " or more, not " + text);
    }
    return value;
}

// Only an empty name is refused here; the file itself is not looked at.
std::string FileName(const std::string& option, const std::string& text)
{
    if (text.empty()) {
        throw EUsageError(option + (option == "--steps-folder" ? " needs a folder name" : " needs a file name"));
    }
    return text;
}

// An unknown name is refused, so a TimeFrame read from the arguments always comes from
// TimeFrameIndexOf.
std::int32_t TimeFrameIndex(const std::string& name)
{
    if (const auto index = settings::TimeFrameIndexOf(name)) {
        return *index;
    }
    throw EUsageError("unknown time frame '" + name + "'");
}

// Which commands take an option beyond the price files' own (signal takes those).
struct TOptionUse {
    const char* Option;
    const char* Commands;  // as the refusal names them
    bool Signal, Backtest, Merge, Grid;
};
// Each row names an option as it is recorded in `given`, where --json and --csv count as --format;
// an option with no row is taken by every command. The Commands text must agree with the flags,
// because the refusal quotes it.
constexpr TOptionUse kOptionUses[] = {
    {"--stop-loss", "signal, backtest and grid", true, true, false, true},
    {"--take-profit", "signal, backtest and grid", true, true, false, true},
    {"--decimals", "signal, backtest and grid", true, true, false, true},
    {"--time-frame", "signal, backtest and grid", true, true, false, true},
    {"--settings", "signal, backtest and grid", true, true, false, true},
    {"--column", "signal, backtest and grid", true, true, false, true},
    {"--seed", "signal, backtest and grid", true, true, false, true},
    {"--format", "signal, backtest and merge", true, true, true, false},
    {"--step", "backtest and grid", false, true, false, true},
    {"--horizon", "backtest and grid", false, true, false, true},
    {"--jobs", "backtest", false, true, false, false},
    {"--export-csv", "backtest and merge", false, true, true, false},
    {"--shard", "backtest", false, true, false, false},
    {"--shards", "grid", false, false, false, true},
    {"--steps-folder", "grid", false, false, false, true},
    {"--hold-out", "merge", false, false, true, false},
};

// Any command other than the first three reads the Grid flag, so a fifth command would need its
// own case here.
bool Takes(const TOptionUse& use, TCommand command)
{
    switch (command) {
    case TCommand::Signal:
        return use.Signal;
    case TCommand::Backtest:
        return use.Backtest;
    case TCommand::Merge:
        return use.Merge;
    default:
        return use.Grid;
    }
}

// "15" or a list for grid, "10,15,20": whole numbers of 0 or more.
std::vector<std::int32_t> Distances(const std::string& option, const std::string& text)
{
    // Splits the text at each comma and checks every piece. "10,,20" fails on the empty middle
    // piece, and a trailing comma fails on an empty last piece; a single number yields a list of
    // one.
    std::vector<std::int32_t> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // With no comma left, comma - start is huge and substr takes the rest of the text.
        values.push_back(AtLeast(0, option, text.substr(start, comma - start)));
        if (comma == std::string::npos) {
            return values;
        }
        start = comma + 1;
    }
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine options;
    std::string command;
    std::vector<std::pair<std::string, std::string>> given;  // each option given: as spelt, and what it is
    std::string formatOption;                                // how the output format was asked for, as typed
    // Asking twice for the same format passes. Two different formats are refused, with both
    // spellings named, e.g. "--json and --format csv".
    const auto setFormat = [&](TOutputFormat format, const std::string& spelling) {
        if (!formatOption.empty() && format != options.Format) {
            throw EUsageError(formatOption + " and " + spelling + " ask for two output formats; give one");
        }
        options.Format = format;
        formatOption = spelling;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Takes the next argument as this option's value and moves i past it, so that value is
        // never read as an option or a file. If no argument follows, it is a usage error.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw EUsageError(arg + " needs a value");
            }
            return arguments[++i];
        };
        // Help and version return at once, before the command is checked: "--bogus --help" fails
        // on --bogus, while "--help --bogus" shows the help.
        if (arg == "-h" || arg == "--help") {
            options.Action = TAction::Help;
            return options;
        }
        if (arg == "-V" || arg == "-v" || arg == "--version") {
            options.Action = TAction::Version;
            return options;
        }
        if (!arg.empty() && arg[0] == '-') {
            // The option is recorded before its value is read, under the name kOptionUses uses;
            // unknown options are recorded too, but they fail just below.
            given.emplace_back(arg, arg == "--json" || arg == "--csv" ? "--format" : arg);
        }
        if (arg == "--stop-loss") {
            // A negative distance would put the stop loss on the winning side of the price.
            options.StopLosses = Distances(arg, value());
            // The first distance also serves as the single one for signal and backtest; a list is
            // refused for those commands after the loop.
            options.StopLoss = options.StopLosses.front();
        } else if (arg == "--take-profit") {
            options.TakeProfits = Distances(arg, value());
            options.TakeProfit = options.TakeProfits.front();
        } else if (arg == "--decimals") {
            options.Decimals = WholeNumber(arg, value());
            // The range is checked after the conversion, so "9" gets this message and "x" the
            // whole-number one.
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
            // The text is read as an int32 and its bits are kept as a uint32, so -1 becomes seed
            // 4294967295 and every 32-bit seed can be asked for.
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
        } else if (arg == "--step") {
            options.Step = static_cast<std::size_t>(AtLeast(1, arg, value()));
        } else if (arg == "--horizon") {
            options.Horizon = static_cast<std::size_t>(AtLeast(1, arg, value()));
        } else if (arg == "--jobs") {
            // Jobs defaults to 0, meaning one per core, but 0 cannot be typed, because --jobs
            // needs 1 or more.
            options.Jobs = static_cast<unsigned>(AtLeast(1, arg, value()));
        } else if (arg == "--export-csv") {
            options.ExportCsv = FileName(arg, value());
        } else if (arg == "--shard") {
            const std::string& text = value();
            const std::size_t slash = text.find('/');
            std::int32_t shard = 0;
            std::int32_t shards = 0;
            // Both parts must be whole numbers with 1 <= I <= N: "2/3" passes, while "0/3", "4/3",
            // "3" and "a/3" fail.
            if (slash == std::string::npos || !rt::TryStrToInt(text.substr(0, slash), shard) ||
                !rt::TryStrToInt(text.substr(slash + 1), shards) || shards < 1 || shard < 1 || shard > shards) {
                throw EUsageError("--shard takes I/N with 1 <= I <= N, not '" + text + "'");
            }
            options.Shard = static_cast<std::size_t>(shard);
            options.Shards = static_cast<std::size_t>(shards);
        } else if (arg == "--shards") {
            options.GridShards = static_cast<std::size_t>(AtLeast(1, arg, value()));
        } else if (arg == "--steps-folder") {
            options.StepsFolder = FileName(arg, value());
        } else if (arg == "--hold-out") {
            const std::string& text = value();
            options.HeldPercent = WholeNumber(arg, text);
            // The upper bound keeps at least 10 percent of each test's steps for choosing.
            if (*options.HeldPercent < 1 || *options.HeldPercent > 90) {
                throw EUsageError("--hold-out must lie between 1 and 90 (percent of each test's steps), not " + text);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            throw EUsageError("unknown option " + arg);
        } else if (command.empty()) {
            command = arg;
        } else {
            options.Files.push_back(arg);
        }
    }
    // This is also reached when every argument was an option, e.g. "corvatek-cli --json".
    if (command.empty()) {
        throw EUsageError("no command given");
    }
    if (command == "signal") {
        options.Command = TCommand::Signal;
    } else if (command == "backtest") {
        options.Command = TCommand::Backtest;
    } else if (command == "merge") {
        options.Command = TCommand::Merge;
    } else if (command == "grid") {
        options.Command = TCommand::Grid;
    } else {
        throw EUsageError("unknown command " + command);
    }
    // Options are checked against the command only now, because an option may come before the
    // command.
    for (const auto& [spelling, option] : given) {
        for (const TOptionUse& use : kOptionUses) {
            if (option != use.Option || Takes(use, options.Command)) {
                continue;
            }
            // For merge, every refusal gives the same message, listing what merge takes.
            if (options.Command == TCommand::Merge) {
                // A merge repeats the tests its files describe: anything else would contradict them.
                throw EUsageError("merge takes only --export-csv and --format, and --hold-out for a grid; the steps "
                                  "files say how their tests ran");
            }
            throw EUsageError(spelling + " applies only to " + use.Commands);
        }
    }
    // A Distances list holds more than one value only when a comma was given.
    if (options.Command != TCommand::Grid && (options.StopLosses.size() > 1 || options.TakeProfits.size() > 1)) {
        throw EUsageError("a list of stop losses or take profits is for grid; " + command + " takes one of each");
    }
    // For merge the files are steps files; for the other commands they are price files.
    if (options.Files.empty()) {
        throw EUsageError(options.Command == TCommand::Merge ? "no steps file given" : "no price file given");
    }
    // Signal takes any number of files; backtest takes exactly one.
    if (options.Command == TCommand::Backtest && options.Files.size() != 1) {
        throw EUsageError("backtest takes one price file");
    }
    return options;
}

}  // namespace cli
