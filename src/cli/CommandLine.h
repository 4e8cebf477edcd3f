#pragma once

#include "runtime/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What corvatek-cli was asked to do, read from its arguments without touching any file.
namespace cli {

// A mistake in the arguments: corvatek-cli shows the message and exits with code 2.
class EUsageError : public rt::Exception {
    using Exception::Exception;
};

enum class TAction { Run, Help, Version };
enum class TCommand { Signal, Backtest, Merge, Grid };
enum class TOutputFormat { Table, Json, Csv };

// What --help prints.
extern const char* const kUsage;

struct TCommandLine {
    TAction Action = TAction::Run;
    TCommand Command = TCommand::Signal;
    std::vector<std::string> Files;  // as given, for the messages that name them
    std::optional<std::int32_t> StopLoss, TakeProfit, Decimals, Column;
    std::int32_t TimeFrame = 1;  // index into settings::kTimeFrameNames: "15 Min"
    std::string SettingsFile;    // empty: the program's own
    std::optional<std::uint64_t> Seed;
    TOutputFormat Format = TOutputFormat::Table;
    std::string ExportCsv;  // empty: no steps written
    std::size_t Step = 1;
    std::size_t Horizon = 24;
    unsigned Jobs = 0;      // 0: one per core
    std::size_t Shard = 1;  // this share of the steps: shard Shard (from 1) of Shards
    std::size_t Shards = 1;
    // grid: every stop loss and take profit asked for (empty: the time frame's), the shards of
    // each test and the folder its jobs write their steps files to.
    std::vector<std::int32_t> StopLosses, TakeProfits;
    std::size_t GridShards = 1;
    std::string StepsFolder = "grid-steps";
    // merge of a grid: the share of each test's newest steps held back from choosing, in percent
    // (asked for, a grid's table even of one test).
    std::optional<int> HeldPercent;

    bool operator==(const TCommandLine&) const = default;
};

// `arguments` without the program's name. --help and --version end the reading where they stand;
// anything wrong before them or in a complete command line raises EUsageError.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace cli
