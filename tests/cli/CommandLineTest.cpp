/*
 * Tests the command-line front end at two levels. ParseCommandLine is called in-process and its
 * result is compared with expected TCommandLine values or exact usage-error messages. The built
 * program is also run through a shell via popen, and its exit code and combined output are
 * checked. Helpers build seven-field price histories, quote shell words, and split JSON objects
 * and CSV records into fields, so that reports can be compared with each other and with exported
 * steps files. In the case tables, code 2 marks usage errors, 1 marks failures while running, and
 * 0 marks success.
 */
#include "cli/CommandLine.h"
#include "Expect.h"
#include "TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using cli::TCommandLine;

namespace {

// Wraps each argument in single quotes and follows it with a space, so a failing case shows empty
// arguments and arguments with spaces clearly; for example {"signal", "a b"} gives "'signal' 'a b'
// ".
std::string Joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        text += "'" + argument + "' ";
    }
    return text;
}

TEST(ParseCommandLine, ReadsEveryOption)
{
    // Starts from a default TCommandLine and applies only the fields a case changes, so each
    // expected value states just its differences from the defaults; the comparison below then
    // rests on TCommandLine's operator== covering every field.
    const auto with = [](const std::function<void(TCommandLine&)>& change) {
        TCommandLine options;
        change(options);
        return options;
    };
    const struct {
        std::vector<std::string> arguments;
        TCommandLine expected;
    } cases[] = {
        {{"signal", "a.csv"}, with([](TCommandLine& o) { o.Files = {"a.csv"}; })},
        {{"--seed", "3", "signal", "a.csv", "b.csv"}, with([](TCommandLine& o) {
             o.Seed = 3;
             o.Files = {"a.csv", "b.csv"};
         })},
        {{"signal", "--stop-loss", "0", "--take-profit", "70", "--decimals", "5", "--column", "0", "--time-frame",
          "1 Day", "--settings", "my.ini", "a.csv"},
         with([](TCommandLine& o) {
             // A single --stop-loss or --take-profit value fills both the scalar and a one-element
             // list, and "1 Day" must parse to a TimeFrame of 5.
             o.StopLoss = 0;
             o.StopLosses = {0};
             o.TakeProfit = 70;
             o.TakeProfits = {70};
             o.Decimals = 5;
             o.Column = 0;
             o.TimeFrame = 5;
             o.SettingsFile = "my.ini";
             o.Files = {"a.csv"};
         })},
        {{"signal", "--format", "json", "a.csv"}, with([](TCommandLine& o) {
             o.Format = cli::TOutputFormat::Json;
             o.Files = {"a.csv"};
         })},
        {{"signal", "--csv", "a.csv"}, with([](TCommandLine& o) {
             o.Format = cli::TOutputFormat::Csv;
             o.Files = {"a.csv"};
         })},
        // The same format asked for twice is no contradiction.
        {{"signal", "--json", "--format", "json", "a.csv"}, with([](TCommandLine& o) {
             o.Format = cli::TOutputFormat::Json;
             o.Files = {"a.csv"};
         })},
        {{"backtest", "--step", "4", "--horizon", "10", "--jobs", "2", "--export-csv", "steps.csv", "--format", "table",
          "h.csv"},
         with([](TCommandLine& o) {
             // The expected value leaves Format at its default although the arguments say
             // "--format table", so a table request must compare equal to giving no format at all.
             o.Command = cli::TCommand::Backtest;
             o.Step = 4;
             o.Horizon = 10;
             o.Jobs = 2;
             o.ExportCsv = "steps.csv";
             o.Files = {"h.csv"};
         })},
        {{"grid", "--stop-loss", "10,15", "--take-profit", "20", "--shards", "8", "--steps-folder", "out", "--step",
          "3", "a.csv", "b.csv"},
         with([](TCommandLine& o) {
             o.Command = cli::TCommand::Grid;
             // A comma-separated list keeps its first entry in the scalar and all entries in the
             // list: "10,15" gives StopLoss 10 and StopLosses {10, 15}.
             o.StopLoss = 10;
             o.StopLosses = {10, 15};
             o.TakeProfit = 20;
             o.TakeProfits = {20};
             o.GridShards = 8;
             o.StepsFolder = "out";
             o.Step = 3;
             o.Files = {"a.csv", "b.csv"};
         })},
        {{"merge", "--hold-out", "25", "--csv", "s1.csv", "s2.csv"}, with([](TCommandLine& o) {
             // --hold-out 25 lands in HeldPercent, and --csv sets the output format for merge just
             // as it does for signal.
             o.Command = cli::TCommand::Merge;
             o.HeldPercent = 25;
             o.Format = cli::TOutputFormat::Csv;
             o.Files = {"s1.csv", "s2.csv"};
         })},
        {{"--help"}, with([](TCommandLine& o) { o.Action = cli::TAction::Help; })},
        {{"signal", "-h", "--bogus"}, with([](TCommandLine& o) { o.Action = cli::TAction::Help; })},
        {{"-V"}, with([](TCommandLine& o) { o.Action = cli::TAction::Version; })},
        {{"-v"}, with([](TCommandLine& o) { o.Action = cli::TAction::Version; })},
        {{"backtest", "--version"}, with([](TCommandLine& o) { o.Action = cli::TAction::Version; })},
    };
    // In the help and version cases, Command and Files stay at their defaults even after a command
    // and an unknown option, so those flags must override everything else; EXPECT_TRUE over ==
    // needs only operator== on TCommandLine, and Joined names the failing case.
    for (const auto& c : cases) {
        EXPECT_TRUE(cli::ParseCommandLine(c.arguments) == c.expected) << Joined(c.arguments);
    }
}

TEST(ParseCommandLine, RefusesWhatItCannotTakeAsGiven)
{
    const struct {
        std::vector<std::string> arguments;
        // Messages are matched in full. The table pins rules such as: --hold-out lies in 1..90;
        // --step, --horizon, --jobs and --shards are at least 1; --column and --stop-loss are at
        // least 0; an empty list entry is quoted as ''; an overflowing --step reports the int
        // maximum.
        std::string message;
    } cases[] = {
        {{}, "no command given"},
        {{"trade", "a.csv"}, "unknown command trade"},
        {{"signal"}, "no price file given"},
        {{"signal", "--bogus", "a.csv"}, "unknown option --bogus"},
        {{"signal", "a.csv", "--seed"}, "--seed needs a value"},
        {{"signal", "--json", "--csv", "a.csv"}, "--json and --csv ask for two output formats; give one"},
        {{"signal", "--format", "json", "--csv", "a.csv"},
         "--format json and --csv ask for two output formats; give one"},
        {{"signal", "--csv", "--format", "table", "a.csv"},
         "--csv and --format table ask for two output formats; give one"},
        {{"signal", "--format", "xml", "a.csv"}, "--format takes table, json or csv, not 'xml'"},
        {{"signal", "--format", "JSON", "a.csv"}, "--format takes table, json or csv, not 'JSON'"},
        {{"signal", "--step", "2", "a.csv"}, "--step applies only to backtest and grid"},
        {{"signal", "--horizon", "5", "a.csv"}, "--horizon applies only to backtest and grid"},
        {{"--jobs", "2", "signal", "a.csv"}, "--jobs applies only to backtest"},
        {{"signal", "--export-csv", "steps.csv", "a.csv"}, "--export-csv applies only to backtest and merge"},
        {{"grid", "--jobs", "2", "a.csv"}, "--jobs applies only to backtest"},
        {{"grid", "--json", "a.csv"}, "--json applies only to signal, backtest and merge"},
        {{"backtest", "--shards", "4", "a.csv"}, "--shards applies only to grid"},
        {{"backtest", "--hold-out", "20", "a.csv"}, "--hold-out applies only to merge"},
        {{"backtest", "--stop-loss", "10,15", "a.csv"},
         "a list of stop losses or take profits is for grid; backtest takes one of each"},
        {{"grid", "--take-profit", "10,,15", "a.csv"}, "--take-profit needs a whole number, not ''"},
        {{"merge", "--hold-out", "0", "s.csv"},
         "--hold-out must lie between 1 and 90 (percent of each test's steps), not 0"},
        {{"merge", "--hold-out", "95", "s.csv"},
         "--hold-out must lie between 1 and 90 (percent of each test's steps), not 95"},
        {{"grid", "--shards", "0", "a.csv"}, "--shards must be 1 or more, not 0"},
        {{"grid"}, "no price file given"},
        // What "--csv FILE" meant for backtest before --export-csv.
        {{"backtest", "--csv", "steps.csv", "h.csv"}, "backtest takes one price file"},
        {{"backtest", "--step", "99999999999999999999", "h.csv"},
         "--step 99999999999999999999 is out of range: at most 2147483647"},
        {{"backtest", "--step", "1.5", "h.csv"}, "--step needs a whole number, not '1.5'"},
        {{"backtest", "--step", "0", "h.csv"}, "--step must be 1 or more, not 0"},
        {{"backtest", "--horizon", "-5", "h.csv"}, "--horizon must be 1 or more, not -5"},
        {{"backtest", "--jobs", "0", "h.csv"}, "--jobs must be 1 or more, not 0"},
        {{"backtest", "--jobs", "many", "h.csv"}, "--jobs needs a whole number, not 'many'"},
        {{"backtest", "--export-csv", "", "h.csv"}, "--export-csv needs a file name"},
        {{"signal", "--settings", "", "a.csv"}, "--settings needs a file name"},
        {{"signal", "--column", "-1", "a.csv"}, "--column must be 0 or more, not -1"},
        {{"signal", "--stop-loss", "-5", "a.csv"}, "--stop-loss must be 0 or more, not -5"},
        {{"signal", "--decimals", "0", "a.csv"}, "--decimals must lie between 1 and 5"},
        {{"signal", "--time-frame", "2h", "a.csv"}, "unknown time frame '2h'"},
        {{"backtest", "a.csv", "b.csv"}, "backtest takes one price file"},
    };
    // Each argument list must make ParseCommandLine throw cli::EUsageError, and the text MessageOf
    // obtains for that type must equal the listed message exactly.
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf<cli::EUsageError>([&] { cli::ParseCommandLine(c.arguments); }), c.message)
            << Joined(c.arguments);
    }
}

struct CliRun {
    // Stays -1 when popen fails or the child does not exit normally, for example when killed by a
    // signal, so such runs never match an expected code.
    int Code = -1;
    std::string Output;  // standard output and standard error together
};

// Runs `command` through the shell and captures only what reaches the pipe, which is standard
// output unless the command redirects standard error into it. Reading continues until fread
// returns 0, then pclose reaps the child and yields its wait status.
CliRun RunShell(const std::string& command)
{
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    // fread returns 0 at end of file and also on a read error, so either one ends the loop.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.Output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    // WEXITSTATUS is meaningful only when WIFEXITED holds; any other way of ending maps to -1.
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The arguments reach the shell unquoted, so callers can add globs, redirections and command
// substitution, and must wrap odd file names in Quoted themselves.
CliRun RunCli(const std::string& arguments)
{
    // Standard error joins the pipe first, so that `arguments` may send standard output elsewhere.
    return RunShell(std::string(CORVATEK_CLI) + " 2>&1 " + arguments);
}

// A shell word that stands for `text` whatever it holds.
std::string Quoted(const std::string& text)
{
    std::string word = "'";
    for (const char c : text) {
        // Each single quote becomes '\'' : close the quote, add an escaped quote, then reopen. For
        // example, it's becomes 'it'\''s', and the shell reads that back as one word.
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// Prices in the fields a MetaTrader line has them in.
std::string History(std::size_t count, std::size_t negativeAt = SIZE_MAX)
{
    std::string csv;
    for (std::size_t i = 0; i < count; ++i) {
        // The price cycles through seven values from 1.300 to 1.306 using i % 7; only the row at
        // negativeAt gets -1, and the default SIZE_MAX leaves every row positive for any count
        // used here.
        const double price = i == negativeAt ? -1 : 1.3 + 0.001 * static_cast<double>(i % 7);
        // std::to_string prints six decimals, so row 1 gives 1.301000. Every line carries the same
        // date and time, and the price is the sixth field.
        csv += "2008.01.02,10:00,1,1,1," + std::to_string(price) + ",100\n";
    }
    return csv;
}

TEST(CommandLine, ErrorsAndExitCodes)
{
    TempFolder folder;
    // Three well-formed lines: too few prices for a signal (at least 10) or a backtest (at least
    // 75).
    std::ofstream(folder.File("three.csv")) << "1,2,3,4,5,1.1,9\n1,2,3,4,5,1.2,9\n1,2,3,4,5,1.3,9\n";
    // Two fields per line, which leaves the price column ambiguous; the parser must then ask for
    // --column.
    std::ofstream(folder.File("short.csv")) << "1.1,1.2\n";
    std::ofstream(folder.File("words.csv")) << "1,2,3,4,5,f,7\n";
    // Holds a valid price line, so only the extension can cause its refusal.
    std::ofstream(folder.File("prices.xls")) << "1.1\n";
    // 80 prices give a backtest enough bars, since the messages below ask for at least 75.
    std::ofstream(folder.File("history.csv")) << History(80);
    // A folder with a .csv name, which exercises the "Is a directory" failure rather than a parse
    // error.
    std::filesystem::create_directory(folder.File("folder.csv"));
    const std::string three = folder.File("three.csv");
    const std::string history = folder.File("history.csv");
    const std::string missing = folder.File("missing.csv");
    // Its parent folder "none" does not exist, so an export there fails with the system's error
    // text.
    const std::string noFolder = folder.File("none/steps.csv");
    const struct {
        std::string arguments;
        int code;
        std::string says;
    } cases[] = {
        {"--version", 0, "corvatek-cli "},
        {"-V", 0, "corvatek-cli "},
        {"--help", 0, "corvatek-cli backtest"},
        {"", 2, "corvatek-cli: no command given"},
        {"trade " + three, 2, "unknown command trade"},
        {"signal --bogus " + three, 2, "unknown option --bogus"},
        {"signal", 2, "no price file given"},
        {"signal --decimals 9 " + three, 2, "--decimals must lie between 1 and 5"},
        {"signal --time-frame 2h " + three, 2, "unknown time frame '2h'"},
        {"signal --stop-loss x " + three, 2, "--stop-loss needs a whole number, not 'x'"},
        {"signal --stop-loss -5 " + three, 2, "--stop-loss must be 0 or more, not -5"},
        {"backtest --take-profit -1 " + three, 2, "--take-profit must be 0 or more, not -1"},
        {"signal --json --csv " + three, 2, "corvatek-cli: --json and --csv ask for two output formats; give one"},
        {"signal --format json --csv " + three, 2, "--format json and --csv ask for two output formats; give one"},
        {"signal --format xml " + three, 2, "corvatek-cli: --format takes table, json or csv, not 'xml'"},
        {"signal --step 2 " + three, 2, "corvatek-cli: --step applies only to backtest"},
        {"signal --export-csv steps.csv " + three, 2, "corvatek-cli: --export-csv applies only to backtest"},
        {"backtest --stop-loss 0 " + history, 1,
         "corvatek-cli: A walk-forward test needs a stop loss and a take profit of at least 1 pip"},
        {"backtest --step 0 " + history, 2, "corvatek-cli: --step must be 1 or more, not 0"},
        {"backtest --horizon -5 " + history, 2, "corvatek-cli: --horizon must be 1 or more, not -5"},
        {"backtest --jobs 0 " + history, 2, "corvatek-cli: --jobs must be 1 or more, not 0"},
        {"signal " + missing, 1, "corvatek-cli: " + missing + ": File not found\n"},
        {"signal " + three, 1, "corvatek-cli: " + three + ": The file holds only 3 prices; at least 10 are needed.\n"},
        {"signal " + folder.File("folder.csv"), 1, "corvatek-cli: " + folder.File("folder.csv") + ": Is a directory\n"},
        {"signal " + folder.File("words.csv"), 1,
         "corvatek-cli: " + folder.File("words.csv") + ": 'f' is not a valid floating point value\n"},
        {"signal " + folder.File("prices.xls"), 1,
         "corvatek-cli: " + folder.File("prices.xls") + " is not a price file.\n"},
        {"signal " + folder.File("short.csv"), 2,
         "corvatek-cli: " + folder.File("short.csv") + ": which field holds the price is not clear"},
        {"signal " + folder.File("short.csv"), 2, "give --column N"},
        {"signal --settings " + missing + " " + history, 1, "corvatek-cli: " + missing + ": File not found\n"},
        {"signal --settings " + folder.File("folder.csv") + " " + history, 1,
         "corvatek-cli: " + folder.File("folder.csv") + ": Is a directory\n"},
        {"backtest " + three, 1,
         "corvatek-cli: " + three + ": The file holds only 3 prices; a walk-forward test needs at least 75.\n"},
        {"backtest --export-csv " + noFolder + " " + history, 1,
         "corvatek-cli: " + noFolder + ": No such file or directory\n"},
        {"backtest --export-csv " + history + " " + history, 2,
         "corvatek-cli: " + history + ": this is the price file; --export-csv needs another file\n"},
        {"backtest " + three + " " + three, 2, "backtest takes one price file"},
        {"backtest --shard 3/2 " + history, 2, "corvatek-cli: --shard takes I/N with 1 <= I <= N, not '3/2'"},
        {"backtest --shard 1 " + history, 2, "corvatek-cli: --shard takes I/N with 1 <= I <= N, not '1'"},
        {"signal --shard 1/2 " + history, 2, "corvatek-cli: --shard applies only to backtest"},
        {"merge", 2, "corvatek-cli: no steps file given"},
        {"merge --seed 3 " + history, 2, "corvatek-cli: merge takes only --export-csv and --format"},
        {"merge " + history, 1, "corvatek-cli: " + history + ": this is not a steps file of corvatek-cli backtest"},
        {"merge " + missing, 1, "corvatek-cli: " + missing + ": File not found\n"},
        // A full disk is no finished report.
        {"signal --seed 1 " + history + " >/dev/full", 1, "corvatek-cli: standard output: Unable to write\n"},
    };
    // Each case's text need only appear somewhere in the output, so a short text such as "--step
    // applies only to backtest" also matches longer parser messages. Every failure must also begin
    // with the program's name prefix, so no other output may come before the error.
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.Code, c.code) << c.arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << c.arguments << "\n" << run.Output;
        if (c.code != 0) {
            EXPECT_TRUE(run.Output.starts_with("corvatek-cli: ")) << c.arguments << "\n" << run.Output;
        }
    }
}

TEST(CommandLine, ExportedStepsReplaceTheFileOnlyWhenTheTestSucceeds)
{
    TempFolder folder;
    std::ofstream(folder.File("history.csv")) << History(80);
    // The step at bar 55 and every later one see a price of -1, which no signal takes.
    std::ofstream(folder.File("broken.csv")) << History(80, 55);
    // The steps file starts with known content, so the check below shows that a failed backtest
    // leaves it exactly as it was.
    std::ofstream(folder.File("steps.csv")) << "kept\n";
    const std::string steps = folder.File("steps.csv");

    // The broken history passes parsing but has a negative price from bar 55 on, so the run fails
    // partway through its steps.
    const CliRun failed = RunCli("backtest --seed 2 --jobs 1 --export-csv " + steps + " " + folder.File("broken.csv"));
    EXPECT_EQ(failed.Code, 1) << failed.Output;
    EXPECT_EQ(failed.Output,
              "corvatek-cli: " + folder.File("broken.csv") + ": Prices must be greater than 0: -1 is not.\n");
    // The earlier content survives, so export output must not reach the target file unless the
    // test completes.
    EXPECT_EQ(folder.Read("steps.csv"), "kept\n");

    const CliRun missingFolder =
        RunCli("backtest --seed 2 --export-csv " + folder.File("none/steps.csv") + " " + folder.File("history.csv"));
    EXPECT_EQ(missingFolder.Code, 1);
    EXPECT_EQ(missingFolder.Output.find("Walk-forward test of"), std::string::npos)
        << "the missing folder is reported before the test runs:\n"
        << missingFolder.Output;

    // With 80 prices, horizon 10 and step 2, the steps fall at bars 50, 52, ..., 68: ten steps,
    // and the last one's horizon ends at bar 78.
    const CliRun done =
        RunCli("backtest --seed 2 --step 2 --horizon 10 --export-csv " + steps + " " + folder.File("history.csv"));
    ASSERT_EQ(done.Code, 0) << done.Output;
    EXPECT_NE(done.Output.find("10 steps, every 2 bars, trades followed for 10 bars"), std::string::npos)
        << done.Output;
    const std::string csv = folder.Read("steps.csv");
    // The first line records the test's settings, including defaults such as stop_loss=30 and
    // decimals=4 that were not given on the command line.
    EXPECT_TRUE(
        csv.starts_with("# corvatek-cli backtest: step=2, horizon=10, stop_loss=30, take_profit=30, decimals=4, "
                        "seed=2, shard=1/1, steps=10, prices=80, prices_hash="))
        << csv;
    // Row 50 of History has price 1.3 + 0.001 * (50 % 7) = 1.301, which is printed with four
    // decimals as 1.3010.
    EXPECT_NE(csv.find(", file=\"" + folder.File("history.csv") +
                       "\"\n"
                       "bar,price,short_signal,short_outcome,short_pips,long_signal,long_outcome,long_pips,"
                       "coin_flip_signal,coin_flip_outcome,coin_flip_pips,always_buy_outcome,always_buy_pips\n"
                       "50,1.3010,"),
              std::string::npos)
        << csv;
    // Twelve lines: the settings comment, the column header, and one line for each of the ten
    // steps.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 12) << csv;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    // history.csv, broken.csv and steps.csv are the only entries allowed, so no extra file may
    // remain after either the failed or the finished export.
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

// Any split of a test into shards merges into the report and the steps file of the whole test.
TEST(CommandLine, ShardsMergeIntoTheWholeTestByteForByte)
{
    TempFolder folder;
    const std::string history = folder.File("history.csv");
    std::ofstream(history) << History(67);  // bars 50 to 56: seven steps, one for each of seven shards
    // Shared flags, so the whole run and every shard run describe the same test.
    const std::string test = "backtest --seed 4 --horizon 10 --stop-loss 10 --take-profit 12 ";
    const CliRun whole = RunCli(test + "--export-csv " + folder.File("whole.csv") + " " + history);
    ASSERT_EQ(whole.Code, 0) << whole.Output;
    ASSERT_NE(whole.Output.find(": 7 steps"), std::string::npos) << whole.Output;
    // The counts include 7, where each shard holds exactly one of the seven steps, and 1, where
    // one shard is the whole test.
    for (const int shards : {1, 2, 3, 7}) {
        std::string files;
        // Given in reverse: the order of the files does not matter.
        for (int shard = shards; shard >= 1; --shard) {
            const std::string steps = folder.File(std::to_string(shard) + "of" + std::to_string(shards) + ".csv");
            // --jobs alternates between 2 and 1 by parity, so a byte-for-byte match also shows
            // that the number of jobs does not change a shard's steps.
            const CliRun run =
                RunCli(test + "--jobs " + std::to_string(shard % 2 + 1) + " --shard " + std::to_string(shard) + "/" +
                       std::to_string(shards) + " --export-csv " + steps + " " + history);
            ASSERT_EQ(run.Code, 0) << run.Output;
            files += " " + steps;
        }
        const CliRun merged = RunCli("merge --export-csv " + folder.File("merged.csv") + files);
        ASSERT_EQ(merged.Code, 0) << merged.Output;
        // Both the printed report and the merged steps file must equal those of the unsplit run.
        EXPECT_EQ(merged.Output, whole.Output) << shards << " shards";
        EXPECT_EQ(folder.Read("merged.csv"), folder.Read("whole.csv")) << shards << " shards";
    }
    // 1of3.csv and 3of3.csv remain from the three-shard round; leaving out 2of3 must name the
    // missing shard.
    const CliRun missing = RunCli("merge " + folder.File("1of3.csv") + " " + folder.File("3of3.csv"));
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Output, "corvatek-cli: shard 2/3 of the test is missing\n");
    // Merging a single complete shard with --json must print what the backtest itself prints with
    // --json.
    EXPECT_EQ(RunCli("merge --json" + std::string(" ") + folder.File("1of1.csv")).Output,
              RunCli(test + "--json " + history).Output);

    // A changed digit is refused with the shard's file named (StepsFile tests try every digit).
    std::string changed = folder.Read("2of3.csv");
    // rfind finds the last comma in the file, which lies on the last step line. The character
    // after it becomes 9, or 8 if it already was 9, so it always differs from the original.
    changed[changed.rfind(',') + 1] = changed[changed.rfind(',') + 1] == '9' ? '8' : '9';
    // Binary mode writes the bytes unchanged, so the only difference from 2of3.csv is that one
    // character.
    std::ofstream(folder.File("changed.csv"), std::ios::binary) << changed;
    const CliRun refused =
        RunCli("merge " + folder.File("1of3.csv") + " " + folder.File("changed.csv") + " " + folder.File("3of3.csv"));
    EXPECT_EQ(refused.Code, 1);
    // The refusal starts with the changed file's own path, so the user can tell which shard to
    // redo.
    EXPECT_TRUE(refused.Output.starts_with("corvatek-cli: " + folder.File("changed.csv") + ": ")) << refused.Output;
}

// A grid's job lines, run by a plain shell, give each test's steps as one backtest would, and merge
// into one table whatever order the files come in.
TEST(CommandLine, GridJobsRunByAShellMergeIntoOneTable)
{
    TempFolder folder;
    // Hourly bars with 3 decimals, and a file without moments (MetaTrader lines of one minute).
    std::string hourly;
    // 72 hourly lines over three days. The day is i / 24 + 1 and the hour is i % 24, each padded
    // to two digits. The price is 105.5 + 0.017 * (i % 11) cut to seven characters, so i = 1 gives
    // "105.517", a three-decimal price.
    for (std::size_t i = 0; i < 72; ++i) {
        hourly += "2008.01." + std::string(i / 24 < 9 ? "0" : "") + std::to_string(i / 24 + 1) + "," +
                  (i % 24 < 10 ? "0" : "") + std::to_string(i % 24) + ":00,1,1,1," +
                  std::to_string(105.5 + 0.017 * static_cast<double>(i % 11)).substr(0, 7) + ",100\n";
    }
    // The name has spaces and single quotes, to test how grid quotes names in job lines and turns
    // them into steps file names.
    std::ofstream(folder.File("yen hourly 'a'.csv")) << hourly;
    std::ofstream(folder.File("plain.csv")) << History(70);
    // 52 prices are too few for the grid's settings, which is used in the refusals below.
    std::ofstream(folder.File("short.csv")) << History(52);
    // An empty settings file, so the settings' defaults apply without reading any user file.
    std::ofstream(folder.File("SYS")) << "";
    const std::string yen = "yen hourly 'a'.csv";
    const std::string plain = folder.File("plain.csv");
    const std::string steps = folder.File("steps");
    // Two shards per test, so each of the two files yields two job lines.
    const std::string grid = "grid --settings " + folder.File("SYS") + " --seed 3 --horizon 5 --step 4 --shards 2 ";
    // Names relative to the folder grid runs in, the jobs run from another.
    const CliRun jobs = RunShell(
        "cd " + Quoted(folder.Path()) + " && " + CORVATEK_CLI + " " + grid + "--steps-folder steps " + Quoted(yen) +
        " plain.csv >jobs.txt && cd / && CORVATEK_CLI=" + CORVATEK_CLI + " bash " + folder.File("jobs.txt") + " 2>&1");
    ASSERT_EQ(jobs.Code, 0) << jobs.Output;
    const std::string lines = folder.Read("jobs.txt");
    // Four job lines: two tests times two shards.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4) << lines;
    // The file's own 1-hour bars and 3 decimals; the other takes "15 Min" and the settings' 4.
    EXPECT_NE(lines.find("--decimals 3 --stop-loss 50 --take-profit 70 --seed 3 --step 4 --horizon 5 --jobs 1 "
                         "--shard 1/2"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("--decimals 4 --stop-loss 30 --take-profit 30"), std::string::npos) << lines;

    // One test's shards are what one backtest with the job's settings writes.
    const CliRun whole =
        RunShell("cd " + Quoted(folder.Path()) + " && " + CORVATEK_CLI +
                 " backtest --decimals 3 --stop-loss 50 --take-profit 70 --seed 3 --horizon 5 --step 4 "
                 "--export-csv whole.csv " +
                 Quoted(yen));
    ASSERT_EQ(whole.Code, 0) << whole.Output;
    std::filesystem::create_directory(folder.File("one"));
    // Steps file names follow a pattern: test number, the file name with spaces and quotes
    // replaced by underscores, then stop loss, take profit and shard; only the yen test's two
    // shards are copied.
    for (const char* shard : {"1of2", "2of2"}) {
        std::filesystem::copy(folder.File("steps/1-yen_hourly__a_-sl50-tp70-") + shard + ".csv",
                              folder.File("one/") + shard + ".csv");
    }
    // The glob is left to the shell, which expands it into the two copied shard files.
    const CliRun one = RunCli("merge --export-csv " + folder.File("merged.csv") + " " + folder.File("one") + "/*");
    EXPECT_EQ(one.Output, whole.Output);
    EXPECT_EQ(folder.Read("merged.csv"), folder.Read("whole.csv"));

    const CliRun table = RunCli("merge " + steps + "/*.csv");
    ASSERT_EQ(table.Code, 0) << table.Output;
    // With steps files of two different tests, merge prints a grid table instead of a single
    // test's report.
    EXPECT_TRUE(table.Output.starts_with("Grid of 2 walk-forward tests on 2 price files, every 4 bars, trades "
                                         "followed for 5 bars, seed 3.\n"))
        << table.Output;
    EXPECT_NE(table.Output.find("\n  file "), std::string::npos) << table.Output;
    EXPECT_NE(table.Output.find("* " + yen + " "), std::string::npos) << table.Output;
    EXPECT_NE(table.Output.find("* plain.csv "), std::string::npos) << table.Output;
    // ls -r lists the files in reverse order, and the table must not change.
    EXPECT_EQ(RunCli("merge $(ls -r " + steps + "/*.csv)").Output, table.Output) << "files in another order";
    // Three lines: a header and one record for each of the two cells; ",50," is the requested
    // hold-out showing up in the records.
    const CliRun csv = RunCli("merge --csv --hold-out 50 " + steps + "/*.csv");
    EXPECT_EQ(std::count(csv.Output.begin(), csv.Output.end(), '\n'), 3) << csv.Output;
    EXPECT_NE(csv.Output.find(",50,"), std::string::npos) << csv.Output;
    const CliRun json = RunCli("merge --json " + steps + "/*.csv");
    // Cells in the table's order; a figure without trades is null.
    EXPECT_TRUE(json.Output.starts_with("{\"file\":\"plain.csv\",\"stop_loss\":30,")) << json.Output;
    EXPECT_NE(
        json.Output.find("\n{\"file\":\"" + yen + "\",\"stop_loss\":50,\"take_profit\":70,\"decimals\":3,\"seed\":3,"),
        std::string::npos)
        << json.Output;
    EXPECT_NE(json.Output.find("\"held_back_trades\":0,"), std::string::npos) << json.Output;
    EXPECT_NE(json.Output.find("\"held_back_pips_per_trade\":null,"), std::string::npos) << json.Output;
    // Two newlines mean exactly two JSON objects, one for each cell.
    EXPECT_EQ(std::count(json.Output.begin(), json.Output.end(), '\n'), 2) << json.Output;
    // One object a cell, each file's one cell its best.
    for (const std::string field : {"\"held_back_percent\":30,", "\"best\":true,"}) {
        std::size_t times = 0;
        // Searching again from at + 1 counts every occurrence once and stops when find returns
        // npos.
        for (std::size_t at = json.Output.find(field); at != std::string::npos; at = json.Output.find(field, at + 1)) {
            ++times;
        }
        EXPECT_EQ(times, 2) << field << "\n" << json.Output;
    }

    const struct {
        std::string arguments;
        int code;
        std::string says;
    } refusals[] = {
        // Another grid's steps would pass for cells of this one.
        {grid + "--steps-folder " + steps + " " + plain, 2, "corvatek-cli: " + steps + " already holds "},
        {"merge --export-csv " + folder.File("all.csv") + " " + steps + "/*.csv", 2,
         "corvatek-cli: these files hold 2 tests of a grid; --export-csv writes the steps of one test\n"},
        // A test whose jobs failed leaves no cell out unsaid.
        {"merge " + steps + "/1-*.csv", 1,
         "corvatek-cli: " + steps +
             "/grid-tests.txt lists 2 tests; 1 has no steps: plain.csv with stop loss 30 and "
             "take profit 30 (their jobs failed or have not run)\n"},
        {"merge " + steps + "/2-*2of2.csv " + steps + "/1-*.csv", 1,
         "corvatek-cli: " + steps + "/2-plain-sl30-tp30-2of2.csv: shard 1/2 of the test is missing\n"},
        {grid + "--steps-folder " + folder.File("new") + " " + plain + " " + folder.File("short.csv"), 1,
         folder.File("short.csv") + ": The file holds only 52 prices; a walk-forward test needs at least 56."},
        {grid + "--stop-loss 10,0 " + plain, 1, "at least 1 pip"},
        {grid + plain + " " + folder.Path() + "/./plain.csv", 2, "plain.csv is given twice (as " + plain + ")"},
        {grid + "--shards 99 " + plain, 1, plain + ": A test of 4 steps splits into 4 shards at most, not 99."},
    };
    // As in the earlier exit-code test, the listed text only has to appear somewhere in the
    // output, together with the expected code.
    for (const auto& c : refusals) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.Code, c.code) << c.arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << c.arguments << "\n" << run.Output;
    }
    // The short-file refusal happens before anything is written, so the new steps folder must
    // never be created.
    EXPECT_FALSE(std::filesystem::exists(folder.File("new"))) << "no folder for a grid refused";

    // A steps file of another test, put among the grid's, is refused.
    ASSERT_EQ(RunCli("backtest --seed 4 --horizon 5 --step 9 --export-csv " + steps + "/stray.csv " + plain).Code, 0);
    const CliRun stray = RunCli("merge " + steps + "/*.csv");
    EXPECT_EQ(stray.Code, 1);
    EXPECT_NE(stray.Output.find("are no test of the grid " + steps + "/grid-tests.txt lists"), std::string::npos)
        << stray.Output;
}

TEST(CommandLine, AnyFileNameGivesValidRecords)
{
    TempFolder folder;
    // The name holds a comma, double quotes, single quotes and a tab, which each output format
    // must escape in its own way.
    const std::string name = folder.File("we,\"ird\" 'one'\t.csv");
    std::ofstream(name) << History(20);
    const CliRun csv = RunCli("signal --seed 3 --csv " + Quoted(name));
    const CliRun json = RunCli("signal --seed 3 --format json " + Quoted(name));
    ASSERT_EQ(csv.Code, 0) << csv.Output;
    ASSERT_EQ(json.Code, 0) << json.Output;
    // The CSV record puts the path in quotes and doubles each double quote inside it, while
    // leaving the comma and tab as they are.
    EXPECT_NE(csv.Output.find("\n\"" + folder.Path() + "/we,\"\"ird\"\" 'one'\t.csv\",short,"), std::string::npos)
        << csv.Output;
    // JSON escapes the double quotes as \" and the tab as \t, and leaves the single quotes as they
    // are.
    EXPECT_TRUE(json.Output.starts_with("{\"file\":\"" + folder.Path() + "/we,\\\"ird\\\" 'one'\\t.csv\",\"short\":"))
        << json.Output;
    const CliRun missing = RunCli("signal " + Quoted(folder.File("no,such \"file\".csv")));
    // The error message shows the path raw, neither quoted nor escaped.
    EXPECT_EQ(missing.Output, "corvatek-cli: " + folder.File("no,such \"file\".csv") + ": File not found\n");
}

TEST(CommandLine, SignalOutputsAgree)
{
    TempFolder folder;
    std::string csv;
    // Twenty strictly rising prices from 1.300 to 1.319, each a step of 0.001.
    for (int i = 0; i < 20; ++i) {
        csv += "2008.01.02,10:00,1,1,1," + std::to_string(1.3 + 0.001 * i) + ",100\n";
    }
    std::ofstream(folder.File("rising.csv")) << csv;
    const std::string file = folder.File("rising.csv");
    const CliRun table = RunCli("signal --seed 3 --stop-loss 50 --take-profit 70 " + file);
    const CliRun json = RunCli("signal --seed 3 --json --stop-loss 50 --take-profit 70 " + file);
    const CliRun csvRun = RunCli("signal --seed 3 --csv --stop-loss 50 --take-profit 70 " + file);
    ASSERT_EQ(table.Code, 0) << table.Output;
    // A strictly rising row is a BUY; 50 and 70 pips around the last price 1.3190.
    EXPECT_NE(table.Output.find("short  BUY"), std::string::npos) << table.Output;
    EXPECT_NE(json.Output.find("\"short\":{\"signal\":\"BUY\""), std::string::npos) << json.Output;
    // With four decimals a pip is 0.0001, so 1.3190 - 0.0050 = 1.3140 and 1.3190 + 0.0070 =
    // 1.3260.
    EXPECT_NE(json.Output.find("\"stop_loss\":1.3140,\"take_profit\":1.3260"), std::string::npos) << json.Output;
    EXPECT_NE(csvRun.Output.find(",short,BUY,"), std::string::npos) << csvRun.Output;
    EXPECT_NE(csvRun.Output.find(",1.3140,1.3260,"), std::string::npos) << csvRun.Output;
}

}  // namespace

namespace {

// The fields of a flat JSON object of names and plain values (numbers, null, strings without escapes).
std::map<std::string, std::string> JsonFields(const std::string& line)
{
    // Parses a flat JSON object field by field. Starting at 1 skips the '{'. Each name runs to its
    // closing quote, the value starts two characters later (after '":'), and a quoted value runs
    // to its closing quote, otherwise to the next ',' or '}'. For example,
    // {"a":1,"b":"x","c":null} gives a=1, b=x, c="". Nested objects and escaped quotes are not
    // handled.
    std::map<std::string, std::string> fields;
    std::size_t at = 1;
    while (at < line.size() && line[at] == '"') {
        const std::size_t nameEnd = line.find('"', at + 1);
        const std::string name = line.substr(at + 1, nameEnd - at - 1);
        std::size_t valueStart = nameEnd + 2;
        std::size_t valueEnd =
            line[valueStart] == '"' ? line.find('"', valueStart + 1) + 1 : line.find_first_of(",}", valueStart);
        std::string value = line.substr(valueStart, valueEnd - valueStart);
        if (value.front() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // null becomes an empty string, to match the empty cell the CSV report has for the same
        // figure.
        fields[name] = value == "null" ? "" : value;
        // Skipping the character after the value moves past the comma; after the last value this
        // lands past the '}', which ends the loop.
        at = valueEnd + 1;
    }
    return fields;
}

std::vector<std::string> CsvFields(const std::string& line)
{
    // Starts with one empty field, so an empty line gives {""} and "a,,b" gives three fields.
    // Quotes are not treated specially, so a comma inside a quoted cell would split it.
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::string> Lines(const std::string& text)
{
    // getline drops each '\n', and a final newline does not add an empty last element.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// The JSON and CSV reports carry the same figures, and those figures follow from the steps file.
TEST(CommandLine, BacktestReportsAgreeWithEachOtherAndWithTheSteps)
{
    TempFolder folder;
    const std::string history = folder.File("history.csv");
    // 75 prices, the least a walk-forward test accepts according to the earlier message.
    std::ofstream(history) << History(75);
    const std::string test = "backtest --seed 5 --horizon 6 --stop-loss 3 --take-profit 5 " + history;
    // One run writes both the JSON report and the steps file, so the hand sum below sums up the
    // very test that JSON reports on.
    const CliRun json = RunCli(test + " --format json --export-csv " + folder.File("steps.csv"));
    const CliRun csv = RunCli(test + " --csv");
    ASSERT_EQ(json.Code, 0) << json.Output;
    ASSERT_EQ(csv.Code, 0) << csv.Output;
    const std::vector<std::string> objects = Lines(json.Output);
    const std::vector<std::string> records = Lines(csv.Output);
    // One JSON object for each of the four kinds; the CSV has those four records plus a header.
    ASSERT_EQ(objects.size(), 4u);
    ASSERT_EQ(records.size(), 5u);
    const std::vector<std::string> header = CsvFields(records[0]);
    EXPECT_EQ(header[0], "file");

    // The short term's column of the steps file, summed up by hand.
    const std::vector<std::string> steps = Lines(folder.Read("steps.csv"));
    double total = 0, won = 0, lost = 0;
    std::size_t wins = 0, losses = 0, trades = 0;
    for (std::size_t k = 2; k < steps.size(); ++k) {
        const std::vector<std::string> f = CsvFields(steps[k]);
        if (f[2] == "NOTRADE") {
            continue;
        }
        ++trades;
        total += std::stod(f[4]);
        if (f[3] == "win") {
            ++wins;
            won += std::stod(f[4]);
        } else if (f[3] == "loss") {
            ++losses;
            // A loss's pips are subtracted, so `lost` becomes a positive total, as the profit
            // factor won / lost needs.
            lost -= std::stod(f[4]);
        }
    }
    const char* kinds[] = {"short", "long", "coin flip", "always buy"};
    for (std::size_t k = 0; k < 4; ++k) {
        std::map<std::string, std::string> fields = JsonFields(objects[k]);
        const std::vector<std::string> values = CsvFields(records[k + 1]);
        ASSERT_EQ(values.size(), header.size());
        // Matching counts together with the comparison by header name mean JSON has no field that
        // CSV lacks, and the reverse.
        EXPECT_EQ(fields.size(), header.size());
        for (std::size_t c = 0; c < header.size(); ++c) {
            EXPECT_EQ(fields[header[c]], values[c]) << kinds[k] << " " << header[c];
        }
        EXPECT_EQ(fields["kind"], kinds[k]);
        EXPECT_EQ(fields["steps"], "19");  // bars 50 to 68
    }
    std::map<std::string, std::string> shortTerm = JsonFields(objects[0]);
    EXPECT_EQ(std::stod(shortTerm["total_pips"]), total);
    EXPECT_EQ(std::stoul(shortTerm["won"]), wins);
    EXPECT_EQ(std::stoul(shortTerm["lost"]), losses);
    EXPECT_EQ(std::stoul(shortTerm["buys"]) + std::stoul(shortTerm["sells"]), trades);
    // The tolerance of 5e-4 allows for the rounding of printed figures.
    EXPECT_NEAR(std::stod(shortTerm["pips_per_trade"]), total / static_cast<double>(trades), 5e-4);
    if (lost > 0) {
        EXPECT_NEAR(std::stod(shortTerm["profit_factor"]), won / lost, 5e-4);
    }
    // The win rate is null, so empty after JsonFields, exactly when the short term has no wins and
    // no losses.
    EXPECT_EQ(shortTerm["win_rate_percent"].empty(), wins + losses == 0);
}
