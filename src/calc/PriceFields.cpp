/*
 * Splits price-file lines into fields under a separator set chosen for each line, and turns
 * decimal commas into points. SeparatorsOf picks the set. NextField is the one scanner that both
 * SplitFields and FieldAt loop over. WithDecimalPoint rewrites a field into a buffer the caller
 * owns. Fields are string_views into the line, so the line must outlive them.
 */
#include "calc/PriceFields.h"

#include "runtime/Convert.h"

#include <algorithm>

namespace calc {

TFieldSeparators SeparatorsOf(std::string_view line)
{
    // A semicolon anywhere decides the set at once, before tabs and commas are counted.
    if (line.find(';') != std::string_view::npos) {
        return kSemicolonOrTab;
    }
    // For example, "1,20\t1,30" has one tab and two commas; since 1 + 1 >= 2, only tabs separate
    // and the commas are decimal. A line with no tab is always read as comma-or-tab.
    const auto tabs = std::count(line.begin(), line.end(), '\t');
    const auto commas = std::count(line.begin(), line.end(), ',');
    // Each tab field holds at most one decimal comma, so a comma line with a stray tab stays one.
    return tabs > 0 && tabs + 1 >= commas ? kTabOnly : kCommaOrTab;
}

// When a comma is rewritten, the result lives in `scratch`, so the returned view is valid only
// until `scratch` changes.
std::string_view WithDecimalPoint(std::string_view field, TFieldSeparators separators, std::string& scratch)
{
    if (!separators.DecimalComma() || field.find(',') == std::string_view::npos) {
        return field;
    }
    scratch.clear();
    // The comma becomes the point and any point is dropped as a thousands mark, so "1.234,5"
    // becomes "1234.5".
    for (const char c : field) {
        if (c == ',') {
            scratch.push_back('.');
        } else if (c != '.') {
            scratch.push_back(c);
        }
    }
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
    // The field is empty only when separators run to the end of the text, because leading
    // separators were skipped above.
    field = text.substr(begin, at - begin);
    cursor = at;
    return at >= text.size();
}

void SplitFields(std::string_view line, std::vector<std::string_view>& fields, TFieldSeparators separators)
{
    fields.clear();
    std::size_t cursor = 0;
    std::string_view field;
    bool atEnd = false;
    while (!atEnd) {
        atEnd = NextField(line, cursor, field, separators);
        // This drops the empty field that a trailing run of separators produces.
        if (!field.empty()) {
            fields.push_back(field);
        }
    }
}

bool FieldAt(std::string_view line, int column, std::string_view& field, int& fieldCount, TFieldSeparators separators)
{
    fieldCount = 0;
    std::size_t cursor = 0;
    bool atEnd = false;
    while (!atEnd) {
        std::string_view next;
        atEnd = NextField(line, cursor, next, separators);
        if (next.empty()) {
            continue;
        }
        // Empty fields are skipped before counting, so when the function returns false, fieldCount
        // is the number of non-empty fields.
        if (fieldCount == column) {
            field = next;
            return true;
        }
        ++fieldCount;
    }
    return false;
}

std::string TextBetween(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t at = text.find(start);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t from = at + start.size();
    // The search for `end` starts after `start`, so an `end` that appears earlier is ignored.
    const std::size_t to = text.find(end, from);
    if (to == std::string_view::npos) {
        return {};
    }
    return std::string(rt::TrimControl(text.substr(from, to - from)));
}

}  // namespace calc
