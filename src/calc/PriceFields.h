#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Fields of a price line and cells of a spreadsheet line, as the price-file readers see them.
namespace calc {

// Only the tab and the comma separate fields; blanks belong to the fields.
constexpr bool IsFieldSeparator(char c) { return c == ',' || c == '\t'; }

// Scans the field that starts at `cursor`, after any run of separators, into `field` (empty when
// none is left). Returns true when the end of the text was reached, false when a separator ended
// the field; `cursor` then stands on that separator.
bool NextField(std::string_view text, std::size_t& cursor, std::string_view& field);

// All non-empty fields of `line`, in order; a run of separators counts as one.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields);

// Field number `column` (zero-based) of `line`, walking no further than it. Returns false when the
// line has fewer fields; `fieldCount` then holds how many it has.
bool FieldAt(std::string_view line, int column, std::string_view& field, int& fieldCount);

// The text between the first `start` and the next `end` after it, blanks and control characters
// trimmed; empty when either marker is missing.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end);

}  // namespace calc
