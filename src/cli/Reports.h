#pragma once

#include "backtest/Grid.h"
#include "backtest/WalkForward.h"
#include "cli/CommandLine.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// What corvatek-cli prints: the signals as a table, JSON or CSV, the walk-forward summary, and the
// walk-forward steps as CSV. Any file name gives a valid JSON line and a valid CSV record.
namespace cli {

// One price file's two signals.
struct TFileSignals {
    std::string File;  // as the user gave it
    backtest::TSignals Signals;
};

// A signal as every report writes it: prices with `decimals`, percentages with two, and no trade
// levels for NOTRADE. Two rows a file, "short" before "long".
struct TSignalRow {
    std::string File, Term, Signal, Predicted, StopLoss, TakeProfit, Buy, Sell;
};
std::vector<TSignalRow> SignalRows(const std::vector<TFileSignals>& files, std::int32_t decimals);

// A JSON string: quoted, with '"', '\' and every control character escaped; UTF-8 characters pass
// unchanged, and a byte that belongs to none becomes \ufffd.
std::string JsonString(std::string_view text);
// A CSV field (RFC 4180): quoted when it holds a comma, a double quote, CR or LF, with a double
// quote inside doubled; unchanged otherwise.
std::string CsvField(std::string_view text);

// Columns lined up with two spaces between them, for people: the first column on the left, the
// others on the left too or, for figures, on the right; no blanks end a line.
enum class TAlign { Left, Right };
void WriteColumns(std::ostream& out, const std::vector<std::vector<std::string>>& table, TAlign figures);

// The signals' table.
void WriteSignalTable(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals);
// One JSON object a line, one line a file.
void WriteSignalJson(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals);
// A header, then one record a file and term.
void WriteSignalCsv(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals);

// The trades of both signals and of two baselines, summed up over the steps: a table for people,
// one JSON object a kind, or a header and one CSV record a kind.
void WriteBacktestTable(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                        const backtest::TBacktestOptions& options);
void WriteBacktestJson(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                       const backtest::TBacktestOptions& options);
void WriteBacktestCsv(std::ostream& out, const std::string& file, const std::vector<backtest::TStepResult>& steps,
                      const backtest::TBacktestOptions& options);

// The cells of a grid: a table for people with the best cell of each file marked and what the
// choice means, one JSON object a cell, or a header and one CSV record a cell.
void WriteGridReport(std::ostream& out, TOutputFormat format, const std::vector<backtest::TGridCell>& cells,
                     int heldPercent);

}  // namespace cli
