/*
 * Writes the signal rows as CSV, under a fixed header, quoting only the fields that need it.
 */
#include "cli/Reports.h"

#include "runtime/Convert.h"

#include <ostream>

namespace cli {

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles each quote inside it:
// a"b,c becomes "a""b,c". Other text, the empty text included, comes back unchanged.
std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

void WriteSignalCsv(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals)
{
    out << "file,term,signal,predicted,stop_loss,take_profit,buy_percent,sell_percent\n";
    // The values must follow the header's column order.
    for (const TSignalRow& r : SignalRows(files, decimals)) {
        out << CsvField(r.File) << ',' << r.Term << ',' << r.Signal << ',' << CsvField(r.Predicted) << ','
            << CsvField(r.StopLoss) << ',' << CsvField(r.TakeProfit) << ',' << CsvField(r.Buy) << ','
            << CsvField(r.Sell) << '\n';
    }
}

}  // namespace cli
