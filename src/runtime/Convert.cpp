/*
 * Converts between numbers and text with "." as the decimal separator whatever the locale, since
 * from_chars and to_chars never read it. Parsing trims control characters, checks the text's
 * shape, then calls from_chars. The throwing forms wrap the Try forms and quote the text they
 * reject.
 */
#include "runtime/Convert.h"

#include "runtime/Exceptions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

std::string_view TrimControl(std::string_view text)
{
    // The cast to unsigned char keeps bytes of 128 and up, such as UTF-8 letters. Codes up to 32
    // include space, tab, CR and LF, so a line end left on a field is dropped.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) {
        text.remove_suffix(1);
    }
    return text;
}

namespace {

std::string QuotedText(std::string_view text)
{
    return text.size() <= kQuotedTextMax ? std::string(text) : std::string(text.substr(0, kQuotedTextMax)) + "...";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape [sign] digits [. digits] [(e|E) [sign] digits], at least one mantissa digit.
bool IsDecimalNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count, so "5." and ".5" pass and a lone "." fails.
    if (digits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    // Any text left over, as in "1,5" or "1.5x", fails here.
    return i == s.size();
}

}  // namespace

bool TryStrToFloat(std::string_view text, double& value)
{
    std::string_view s = TrimControl(text);
    // from_chars alone would accept "inf" and "nan". The shape check keeps them out before
    // parsing.
    if (!IsDecimalNumber(s)) {
        return false;
    }
    bool negative = false;
    // from_chars takes no leading '+', so the sign is removed here and applied after parsing; "-0"
    // gives -0.0.
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars wants a digit first; ".5" is a valid price text here.
    std::string buffer;
    if (s.front() == '.') {
        buffer = "0";
        buffer.append(s);
        s = buffer;
    }
    double parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // A text such as "1e400" is out of range for a double and fails here.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

double StrToFloat(std::string_view text)
{
    double value = 0;
    if (!TryStrToFloat(text, value)) {
        throw EConvertError(FormatMessage("'%s' is not a valid floating point value", QuotedText(text)));
    }
    return value;
}

bool TryStrToInt(std::string_view text, std::int32_t& value)
{
    std::string_view s = TrimControl(text);
    // from_chars accepts '-' but not '+'. The '+' is dropped, and "+-5" must be refused because it
    // would then parse as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') {
            return false;
        }
    }
    if (s.empty()) {
        return false;
    }
    std::int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // A value beyond 32 bits gives result_out_of_range; "12abc" stops early and fails the end
    // test.
    if (ec != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    value = parsed;
    return true;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        throw EConvertError(FormatMessage("'%s' is not a valid integer value", QuotedText(text)));
    }
    return value;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string FormatFixed(double value, int decimals, int width)
{
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When the text does not fit the buffer, to_chars reports an error and "INF" is returned
    // instead.
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("INF");
    // Example: FormatFixed(1.5, 2, 6) gives "1.50" padded to "  1.50"; a longer text is never cut.
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string FormatPrice(double value, int decimals) { return FormatFixed(value, decimals, 4); }

std::string FloatToStrGeneral(double value)
{
    char buffer[64];
    if (!std::isfinite(value)) {
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, ec == std::errc() ? end : buffer);
    }
    if (value == 0) {
        return "0";  // -0 as well
    }
    // 15 significant digits as d.ddddddddddddddde<x>: the exponent after rounding picks the form.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>((ec == std::errc() ? end : buffer) - buffer));
    const auto e = text.find('e');
    if (e == std::string_view::npos) {
        return std::string(text);
    }
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (IsDigit(c)) {
            digits.push_back(c);
        }
    }
    // Trailing zeros go, so "123456000000000" becomes "123456" and 1000 becomes "1".
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string result = value < 0 ? "-" : "";
    // Plain digits from 0.00001 up to 15 integer digits, the E form outside.
    if (exponent < -5 || exponent >= 15) {
        result += digits.front();
        if (digits.size() > 1) {
            result += '.';
            result.append(digits, 1);
        }
        result += 'E';
        result += std::to_string(exponent);
    } else if (exponent >= 0) {
        // With exponent 2 and digits "123456", three digits go before the point: "123.456". With
        // exponent 3 and digits "1", zeros fill up to "1000".
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            result += digits;
            result.append(integerDigits - digits.size(), '0');
        } else {
            result.append(digits, 0, integerDigits);
            result += '.';
            result.append(digits, integerDigits);
        }
    } else {
        // 0.00012 has exponent -4: "0." plus three zeros plus "12" gives "0.00012".
        result += "0.";
        result.append(static_cast<std::size_t>(-exponent - 1), '0');
        result += digits;
    }
    return result;
}

std::int64_t RoundHalfEven(double value)
{
    // Tested first because a NaN would otherwise fail the range test below and raise EOverflow.
    if (std::isnan(value)) {
        throw EInvalidOp();
    }
    // nearbyint rounds with the current mode, which is round-to-nearest-even unless changed.
    const double rounded = std::nearbyint(value);
    // -2^63 and 2^63 are exact doubles; everything in between converts without loss of range.
    if (!(rounded >= -0x1p63 && rounded < 0x1p63)) {
        throw EOverflow();
    }
    return static_cast<std::int64_t>(rounded);
}

}  // namespace rt
