/*
 * Reads and writes sectioned key=value files, matching section and key names without regard to
 * case. Reads parse the whole text with ParseSection, which keeps the keys of every section of the
 * asked name in one lower-cased map, the first occurrence winning. WriteStrings reads the file and
 * rewrites or inserts one line per key in memory. It then replaces the whole file in one atomic
 * write, so other lines keep their text and order.
 */
#include "runtime/IniFile.h"

#include "runtime/Convert.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace rt {

namespace {

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A trimmed line wrapped in brackets gives its trimmed inner text, so "[ Main ]" gives "Main" and
// "[]" an empty name; any other line is no section header.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = TrimControl(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        return TrimControl(line.substr(1, line.size() - 2));
    }
    return std::nullopt;
}

// Key and value of a key=value line; comments and other lines give nothing.
std::optional<std::pair<std::string_view, std::string_view>> KeyValue(std::string_view line)
{
    const std::string_view trimmed = TrimControl(line);
    if (trimmed.empty() || trimmed.front() == ';') {
        return std::nullopt;
    }
    // The '=' is sought in the untrimmed line, and only the first one splits: "a=b=c" gives key
    // "a" and value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return std::make_pair(TrimControl(line.substr(0, eq)), TrimControl(line.substr(eq + 1)));
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::string TIniSection::Text(const std::string& key, const std::string& defaultValue) const
{
    // ParseSection stored the keys lower-cased, so the asked key is lowered too.
    const auto found = values_.find(Lower(key));
    return found == values_.end() ? defaultValue : found->second;
}

bool TIniSection::Has(const std::string& key) const { return values_.contains(Lower(key)); }

double TIniSection::Real(const std::string& key, double defaultValue) const
{
    double value = 0;
    return TryStrToFloat(Text(key), value) ? value : defaultValue;
}

std::int32_t TIniSection::Integer(const std::string& key, std::int32_t defaultValue) const
{
    std::int32_t value = 0;
    return TryStrToInt(Text(key), value) ? value : defaultValue;
}

bool TIniSection::Boolean(const std::string& key, bool defaultValue) const
{
    std::int32_t value = 0;
    // A value that TryStrToInt does not accept gives the default rather than false.
    return TryStrToInt(Text(key), value) ? value != 0 : defaultValue;
}

TIniSection TIniFile::ReadSection(const std::string& section) const
{
    std::string text;
    if (!TryReadFileText(path_, text)) {
        return TIniSection();
    }
    return ParseSection(text, section);
}

TIniSection TIniFile::ParseSection(std::string_view text, const std::string& section)
{
    TIniSection result;
    // An editor's byte-order mark is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    bool inSection = false;
    for (const auto& line : SplitLines(text)) {
        if (const auto name = SectionName(line)) {
            // Each header switches the state, so keys come from every section of that name, and a
            // header of another name stops the collecting.
            inSection = SameText(*name, section);
        } else if (inSection) {
            if (const auto kv = KeyValue(line)) {
                // try_emplace leaves an existing entry alone, so a key seen again later, even in
                // another case, keeps its first value.
                result.values_.try_emplace(Lower(kv->first), kv->second);
            }
        }
    }
    return result;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    return ReadSection(section).Text(key, defaultValue);
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, std::int32_t defaultValue) const
{
    std::int32_t value = defaultValue;
    if (!TryStrToInt(ReadString(section, key, std::string()), value)) {
        return defaultValue;
    }
    return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const
{
    WriteStrings(section, {{key, value}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const
{
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteStrings(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& values) const
{
    std::string text;
    // When the file cannot be read, the text stays empty and the write starts from nothing.
    TryReadFileText(path_, text);
    std::vector<std::string> lines = SplitLines(text);
    // Keep the file's own line ending; a new file gets CR LF.
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n"
                            : text.find('\n') != std::string::npos ? "\n"
                                                                   : "\r\n";

    // Each key rescans the lines, because an earlier insertion shifts the indexes.
    for (const auto& [key, value] : values) {
        std::optional<std::size_t> sectionLine;
        std::optional<std::size_t> keyLine;
        std::size_t lastContent = 0;
        bool inSection = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto name = SectionName(lines[i])) {
                inSection = SameText(*name, section);
                if (inSection && !sectionLine) {
                    sectionLine = i;
                    lastContent = i;
                }
            } else if (inSection && sectionLine) {
                // Non-blank lines of any section of that name, comments included, move the
                // insertion point. A key is matched in any of them, and the first match is taken,
                // as reads do.
                if (!TrimControl(lines[i]).empty()) {
                    lastContent = i;
                }
                if (const auto kv = KeyValue(lines[i]); kv && !keyLine && SameText(kv->first, key)) {
                    keyLine = i;
                }
            }
        }
        const std::string entry = key + "=" + value;
        if (keyLine) {
            lines[*keyLine] = entry;
        } else if (sectionLine) {
            // A new key goes just after the last non-blank line, ahead of trailing blank lines.
            // With "[a]", "x=1", "", "[b]", the entry lands at index 2, before the blank line.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastContent) + 1, entry);
        } else {
            // A missing section is appended, parted by one empty line from any non-blank text
            // before it.
            if (!lines.empty() && !TrimControl(lines.back()).empty()) {
                lines.emplace_back();
            }
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }

    // Every line, the last one included, ends with the chosen ending.
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += eol;
    }
    WriteFileAtomic(path_, out);
}

}  // namespace rt
