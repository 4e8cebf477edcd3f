#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

// The keys of one section, read once; looked up without regard to case, the first occurrence of a
// key wins. Missing keys and values that are not of the asked kind give the default.
class TIniSection {
public:
    std::string Text(const std::string& key, const std::string& defaultValue = std::string()) const;
    double Real(const std::string& key, double defaultValue) const;
    std::int32_t Integer(const std::string& key, std::int32_t defaultValue) const;
    // Any whole number but 0 is true.
    bool Boolean(const std::string& key, bool defaultValue) const;
    bool Has(const std::string& key) const;
    bool Empty() const { return values_.empty(); }

private:
    friend class TIniFile;
    std::unordered_map<std::string, std::string> values_;  // keys in lower case
};

// Sectioned key=value file. Section and key names match without regard to case. Every call opens
// and releases the file; nothing is cached, so a value written anywhere is seen by the next read.
class TIniFile {
public:
    explicit TIniFile(std::string path) : path_(std::move(path)) {}

    const std::string& FileName() const { return path_; }

    // Every key of `section` (of every section of that name) in one read of the file; a file that
    // cannot be read gives an empty section.
    TIniSection ReadSection(const std::string& section) const;
    // The same from a file's text already in memory.
    static TIniSection ParseSection(std::string_view text, const std::string& section);
    // A missing file, section or key gives `defaultValue`.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // As ReadString; a value that is not a whole number also gives the default.
    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t defaultValue) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const;
    // Several keys of one section in one atomic replacement of the file; every other line stays.
    void WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) const;

private:
    std::string path_;
};

}  // namespace rt
