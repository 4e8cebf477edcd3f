#include "cli/Reports.h"

#include "runtime/Convert.h"

#include <ostream>

namespace cli {

namespace {

const char* OutcomeName(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Win:
        return "win";
    case TOutcome::Loss:
        return "loss";
    case TOutcome::Open:
        return "open";
    default:
        return "";
    }
}

}  // namespace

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
    for (const TSignalRow& r : SignalRows(files, decimals)) {
        out << CsvField(r.File) << ',' << r.Term << ',' << r.Signal << ',' << CsvField(r.Predicted) << ','
            << CsvField(r.StopLoss) << ',' << CsvField(r.TakeProfit) << ',' << CsvField(r.Buy) << ','
            << CsvField(r.Sell) << '\n';
    }
}

void WriteStepsCsv(std::ostream& out, const std::vector<TStepResult>& steps)
{
    out << "bar,price,short_signal,short_outcome,short_pips,long_signal,long_outcome,long_pips\n";
    for (const TStepResult& step : steps) {
        out << step.Bar << ',' << rt::FloatToStrGeneral(step.Price) << ',' << SignalName(step.Short.Signal) << ','
            << OutcomeName(step.Short.Outcome) << ',' << rt::FormatFixed(step.Short.Pips, 1) << ','
            << SignalName(step.Long.Signal) << ',' << OutcomeName(step.Long.Outcome) << ','
            << rt::FormatFixed(step.Long.Pips, 1) << '\n';
    }
}

}  // namespace cli
