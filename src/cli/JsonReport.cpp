#include "cli/Reports.h"

#include <cstdio>
#include <ostream>

namespace cli {

namespace {

// A figure as a JSON number; anything that is no plain decimal (a missing level, "inf", "nan")
// becomes null, so the line stays valid JSON.
std::string JsonNumber(const std::string& text)
{
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
    }
    const std::size_t point = rest.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const bool plain =
        digits(rest.substr(0, point)) && (point == std::string_view::npos || digits(rest.substr(point + 1)));
    return plain ? text : "null";
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void WriteSignalJson(std::ostream& out, const std::vector<TFileSignals>& files, std::int32_t decimals)
{
    const std::vector<TSignalRow> rows = SignalRows(files, decimals);
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        out << "{\"file\":" << JsonString(rows[i].File);
        for (const TSignalRow* row : {&rows[i], &rows[i + 1]}) {
            out << ",\"" << row->Term << "\":{\"signal\":" << JsonString(row->Signal)
                << ",\"predicted\":" << JsonNumber(row->Predicted) << ",\"stop_loss\":" << JsonNumber(row->StopLoss)
                << ",\"take_profit\":" << JsonNumber(row->TakeProfit) << ",\"buy_percent\":" << JsonNumber(row->Buy)
                << ",\"sell_percent\":" << JsonNumber(row->Sell) << "}";
        }
        out << "}\n";
    }
}

}  // namespace cli
