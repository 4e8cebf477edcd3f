/*
 * Lines up a table of text cells for reading on a terminal and builds the signal table from the
 * shared report rows. A first pass finds each column's widest cell, counted in characters rather
 * than bytes. A second pass pads every cell to that width and joins the cells with two spaces.
 */
#include "cli/Reports.h"

#include <algorithm>
#include <ostream>

namespace cli {

namespace {

// The characters of UTF-8 text, as a terminal lines them up: every byte but a continuation byte.
std::size_t Width(const std::string& text)
{
    // Only UTF-8 continuation bytes (10xxxxxx) are skipped, so "é" (two bytes) counts as 1; wide
    // characters still count as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void WriteColumns(std::ostream& out, const std::vector<std::vector<std::string>>& table, TAlign figures)
{
    // The number of columns comes from the first row, the header row in WriteSignalTable.
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& line : table) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], Width(line[c]));
        }
    }
    for (const auto& line : table) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            // The first pass guarantees widths[c] is at least this cell's width, so the
            // subtraction cannot wrap.
            const std::string pad(widths[c] - Width(line[c]), ' ');
            text += (c == 0 || figures == TAlign::Left ? line[c] + pad : pad + line[c]) + "  ";
        }
        // This drops the last separator and any padding of a left-aligned last column; a row of
        // blanks becomes an empty line because npos + 1 is 0.
        out << text.substr(0, text.find_last_not_of(' ') + 1) << '\n';
    }
}

void WriteSignalTable(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals)
{
    std::vector<std::vector<std::string>> table = {
        {"file", "term", "signal", "predicted", "stop loss", "take profit", "buy %", "sell %"}};
    for (const TSignalRow& r : SignalRows(files, decimals)) {
        table.push_back({r.File, r.Term, r.Signal, r.Predicted, r.StopLoss, r.TakeProfit, r.Buy, r.Sell});
    }
    WriteColumns(out, table, TAlign::Left);
}

}  // namespace cli
