/*
 * Splits price-file lines into fields under a chosen pair of separators, in two modes: a run of
 * separators counts as one, or each separator ends a cell. SeparatorsOf picks the pair and mode
 * from a line, and WithDecimalPoint rewrites decimal commas for the number reader. SplitFields,
 * SplitFirstFields and FieldAt count fields alike, so their column numbers agree. Returned views
 * point into the caller's line or scratch string.
 */
#include "prices/PriceFields.h"

#include "runtime/Convert.h"

#include <algorithm>

namespace prices {

namespace {

// Digits, signs, points and commas only: a number written with grouping or a decimal comma.
bool NumberWithCommas(std::string_view field)
{
    field = rt::TrimControl(field);
    // Quotes count too, so a quoted "1,5" qualifies; an empty or all-blank field does not.
    return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+' || c == '"';
    });
}

}  // namespace

TFieldSeparators SeparatorsOf(std::string_view line)
{
    // A semicolon anywhere decides before any tab is counted.
    if (line.find(';') != std::string_view::npos) {
        return kSemicolonOrTab;
    }
    const auto tabs = std::count(line.begin(), line.end(), '\t');
    const auto commas = std::count(line.begin(), line.end(), ',');
    if (tabs == 0) {
        return kCommaOrTab;
    }
    // Each tab field holds at most one decimal comma; or, with tabs between several fields, every
    // comma stands inside a number. A comma line with a stray tab stays a comma line.
    bool commasInNumbers = tabs >= 2;
    // `start <= line.size()` lets the field after the last tab be checked, min ends that field at
    // the line's end, and start past the size stops the loop. "1,5\t2,5\t3": tabs 2, every field
    // passes, so the line is tab-only.
    std::size_t start = 0;
    while (commasInNumbers && start <= line.size()) {
        const std::size_t end = std::min(line.find('\t', start), line.size());
        const std::string_view field = line.substr(start, end - start);
        commasInNumbers = field.find(',') == std::string_view::npos || NumberWithCommas(field);
        start = end + 1;
    }
    // A line with no more commas than tab fields is tab-only as well: "a,b\tc" has tabs 1 and
    // commas 1, and 2 >= 1.
    return tabs + 1 >= commas || commasInNumbers ? kTabOnly : kCommaOrTab;
}

std::string_view WithDecimalPoint(std::string_view field, TFieldSeparators separators, std::string& scratch)
{
    // Comma files use the comma as a separator, so their fields are never rewritten.
    if (!separators.DecimalComma()) {
        return field;
    }
    const std::size_t comma = field.rfind(',');
    if (comma == std::string_view::npos) {
        return field;
    }
    const std::size_t point = field.rfind('.');
    // With no point, a single comma is decimal and repeated ones group thousands; with both, the
    // later one is decimal. "1.234,5": comma 5 > point 1, so index 5 becomes '.' and the point is
    // dropped.
    const bool commaIsDecimal = point == std::string_view::npos ? field.find(',') == comma : comma > point;
    scratch.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ',' || c == '.') {
            // Every other comma and point is dropped. When commas group and there is no point, the
            // kept index is npos and never matches, so "1,234,567" gives "1234567".
            if (i == (commaIsDecimal ? comma : point)) {
                scratch.push_back('.');
            }
        } else {
            scratch.push_back(c);
        }
    }
    // The view points into scratch and lasts until scratch is next changed.
    return scratch;
}

bool NextField(std::string_view text, std::size_t& cursor, std::string_view& field, TFieldSeparators separators)
{
    std::size_t at = cursor;
    while (at < text.size() && separators.Separates(text[at])) {
        ++at;
    }
    const std::size_t begin = at;
    while (at < text.size() && !separators.Separates(text[at])) {
        ++at;
    }
    field = text.substr(begin, at - begin);
    cursor = at;
    // True also when the field ran to the end; a trailing run of separators gives an empty field
    // with true.
    return at >= text.size();
}

void SplitFields(std::string_view line, std::vector<std::string_view>& fields, TFieldSeparators separators)
{
    fields.clear();
    if (separators.EachSeparates) {
        std::size_t start = 0;
        // i == size closes the last cell, so "a;;b" gives "a", "" and "b", and an empty line gives
        // one empty field.
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || separators.Separates(line[i])) {
                fields.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
        return;
    }
    std::size_t cursor = 0;
    std::string_view field;
    bool atEnd = false;
    while (!atEnd) {
        atEnd = NextField(line, cursor, field, separators);
        // Only an empty line or a trailing run of separators yields an empty field here; it is
        // dropped.
        if (!field.empty()) {
            fields.push_back(field);
        }
    }
}

void SplitFirstFields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields,
                      TFieldSeparators separators)
{
    fields.clear();
    const std::size_t size = line.size();
    std::size_t at = 0;
    while (fields.size() < count) {
        // Run mode skips separators first and stops without a field when only separators remain.
        if (!separators.EachSeparates) {
            while (at < size && separators.Separates(line[at])) {
                ++at;
            }
            if (at >= size) {
                return;
            }
        }
        const std::size_t begin = at;
        while (at < size && !separators.Separates(line[at])) {
            ++at;
        }
        fields.push_back(line.substr(begin, at - begin));
        if (at >= size) {
            return;
        }
        // Steps over the one separator that ended this field; in cell mode the next character may
        // be another separator, which makes an empty cell.
        ++at;
    }
}

bool FieldAt(std::string_view line, int column, std::string_view& field, int& fieldCount, TFieldSeparators separators)
{
    // The hot loop of every import: one pass over the line up to the field, no call per field.
    const char first = separators.First;
    const char second = separators.Second;
    const auto separates = [first, second](char c) { return c == first || c == second; };
    const std::size_t size = line.size();
    fieldCount = 0;
    std::size_t at = 0;
    if (separators.EachSeparates) {
        for (;;) {
            const std::size_t begin = at;
            while (at < size && !separates(line[at])) {
                ++at;
            }
            // Cell mode counts empty fields too, and the last field before returning false: "a;b"
            // asked for column 5 returns false with fieldCount 2.
            if (fieldCount == column) {
                field = line.substr(begin, at - begin);
                return true;
            }
            ++fieldCount;
            if (at >= size) {
                return false;
            }
            ++at;
        }
    }
    for (;;) {
        while (at < size && separates(line[at])) {
            ++at;
        }
        // Trailing separators end the line without another field, so fieldCount counts only
        // non-empty fields.
        if (at >= size) {
            return false;
        }
        const std::size_t begin = at;
        while (at < size && !separates(line[at])) {
            ++at;
        }
        if (fieldCount == column) {
            field = line.substr(begin, at - begin);
            return true;
        }
        ++fieldCount;
    }
}

std::string TextBetween(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t at = text.find(start);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t from = at + start.size();
    // `end` is searched only after the end of `start`; the result is an owned, trimmed copy.
    const std::size_t to = text.find(end, from);
    if (to == std::string_view::npos) {
        return {};
    }
    return std::string(rt::TrimControl(text.substr(from, to - from)));
}

}  // namespace prices
