#include "TempFolder.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct CliRun {
    int Code = -1;
    std::string Output;  // standard output and standard error together
};

CliRun RunCli(const std::string& arguments)
{
    CliRun run;
    const std::string command = std::string(CORVATEK_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.Output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLine, ErrorsAndExitCodes)
{
    TempFolder folder;
    std::ofstream(folder.File("three.csv")) << "1,2,3,4,5,1.1,9\n1,2,3,4,5,1.2,9\n1,2,3,4,5,1.3,9\n";
    std::ofstream(folder.File("short.csv")) << "1.1,1.2\n";
    const std::string three = folder.File("three.csv");
    const struct {
        std::string arguments;
        int code;
        std::string says;
    } cases[] = {
        {"--version", 0, "corvatek-cli "},
        {"--help", 0, "corvatek-cli backtest"},
        {"", 2, "no command given"},
        {"trade " + three, 2, "unknown command trade"},
        {"signal --bogus " + three, 2, "unknown option --bogus"},
        {"signal", 2, "no price file given"},
        {"signal --decimals 9 " + three, 2, "--decimals must lie between 1 and 5"},
        {"signal --time-frame 2h " + three, 2, "unknown time frame '2h'"},
        {"signal --stop-loss x " + three, 2, "--stop-loss needs a whole number, not 'x'"},
        {"signal --stop-loss -5 " + three, 2, "--stop-loss must be 0 or more, not -5"},
        {"backtest --take-profit -1 " + three, 2, "--take-profit must be 0 or more, not -1"},
        {"signal " + folder.File("missing.csv"), 1, "File not found"},
        {"signal " + three, 1, "The file holds only 3 prices; at least 10 are needed."},
        {"signal " + folder.File("short.csv"), 2, "give --column N"},
        {"backtest " + three + " " + three, 2, "backtest takes one price file"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.Code, c.code) << c.arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << c.arguments << "\n" << run.Output;
    }
}

TEST(CommandLine, SignalOutputsAgree)
{
    TempFolder folder;
    std::string csv;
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
    EXPECT_NE(json.Output.find("\"stop_loss\":1.3140,\"take_profit\":1.3260"), std::string::npos) << json.Output;
    EXPECT_NE(csvRun.Output.find(",short,BUY,"), std::string::npos) << csvRun.Output;
    EXPECT_NE(csvRun.Output.find(",1.3140,1.3260,"), std::string::npos) << csvRun.Output;
}

}  // namespace
