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

// The length of the well-formed UTF-8 sequence that `text` starts with (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [text](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A file name is any bytes; JSON is UTF-8, so a byte that is no part of a character
            // becomes U+FFFD, the replacement character.
            const std::size_t length = Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                out += "\\ufffd";
            } else {
                out += text.substr(i, length);
                i += length - 1;
            }
            continue;
        }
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
