#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Fields of a price line and cells of a spreadsheet line, as the price-file readers see them.
namespace prices {

// The two characters that separate a file's fields; blanks belong to the fields. Comma files also
// split on tabs; where semicolons or tabs separate the fields, a comma is a decimal comma.
struct TFieldSeparators {
    char First = ',';
    char Second = '\t';
    // Spreadsheet exports leave a cell empty between two separators; comma files count a run of
    // separators as one.
    bool EachSeparates = false;

    constexpr bool Separates(char c) const { return c == First || c == Second; }
    constexpr bool DecimalComma() const { return First != ','; }
};

inline constexpr TFieldSeparators kCommaOrTab{',', '\t', false};
inline constexpr TFieldSeparators kSemicolonOrTab{';', '\t', true};
inline constexpr TFieldSeparators kTabOnly{'\t', '\t', true};

// Semicolons anywhere, or tabs between fields whose commas can only be a number's, make a
// European or tab-separated line; anything else keeps the comma.
TFieldSeparators SeparatorsOf(std::string_view line);

// Any separator of any kind: a line of nothing but these and blanks holds no field.
constexpr bool IsAnySeparator(char c) { return c == ',' || c == '\t' || c == ';'; }

// A field of a file with decimal commas as the number reader takes it: of a comma and a point the
// later one is the decimal mark ("1,41606" gives "1.41606", "1.234,5" gives "1234.5", "1,234.5"
// gives "1234.5"), and commas alone more than once group thousands ("1,234,567"). Other fields
// come back as they are.
std::string_view WithDecimalPoint(std::string_view field, TFieldSeparators separators, std::string& scratch);

// Scans the field that starts at `cursor`, after any run of separators, into `field` (empty when
// none is left). Returns true when the end of the text was reached, false when a separator ended
// the field; `cursor` then stands on that separator.
bool NextField(std::string_view text, std::size_t& cursor, std::string_view& field,
               TFieldSeparators separators = kCommaOrTab);

// The fields of `line`, in order: the non-empty ones where a run of separators counts as one, every
// one (empty cells too) where each separator separates.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields,
                 TFieldSeparators separators = kCommaOrTab);

// The first `count` fields of `line` (fewer when it has fewer), as SplitFields counts them, walking
// no further than the last of them.
void SplitFirstFields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields,
                      TFieldSeparators separators = kCommaOrTab);

// Field number `column` (zero-based) of `line` as SplitFields counts them, walking no further than
// it. Returns false when the line has fewer fields; `fieldCount` then holds how many it has.
bool FieldAt(std::string_view line, int column, std::string_view& field, int& fieldCount,
             TFieldSeparators separators = kCommaOrTab);

// The text between the first `start` and the next `end` after it, blanks and control characters
// trimmed; empty when either marker is missing.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end);

}  // namespace prices
