#include "runtime/TextFile.h"

#include "runtime/Exceptions.h"
#include "runtime/LineReader.h"
#include "runtime/SystemFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace rt {

bool TryReadFileText(const std::string& path, std::string& text)
{
    try {
        // A folder or a device opens fine and fails on the first read; only a regular file is text.
        TInputFile file(path);
        if (!file.IsRegular()) {
            return false;
        }
        std::string content;
        char buffer[65536];
        while (const std::size_t n = file.Read(buffer, sizeof buffer)) {
            content.append(buffer, n);
        }
        text = std::move(content);
        return true;
    } catch (const EFOpenError&) {
        return false;
    }
}

void CheckFileReadable(const std::string& path)
{
    if (TInputFile(path).IsFolder()) {
        throw EFOpenError::ForError(EISDIR);
    }
}

std::string ReadFileText(const std::string& path)
{
    std::string text;
    if (!TryReadFileText(path, text)) {
        throw EFOpenError::ForFile(path);
    }
    return text;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    TTextSource source(text);
    TLineReader reader(source, {.FirstRead = text.size() + 1, .LongestLine = text.size() + 1});
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

namespace {

// "<name>.tmp" and six letters or digits: what CreateTempSibling made for an earlier write of `path`.
void RemoveInterruptedWrites(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target = PathOf(path);
    const std::string prefix = Utf8Of(target.filename()) + ".tmp";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = Utf8Of(it->path().filename());
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }) &&
            it->is_regular_file(error)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

void WriteFileAtomic(const std::string& path, const std::string& text)
{
    // A file the user made read-only is not replaced behind their back.
    const TFileFacts existing = FactsOf(path);
    if (existing.Exists && (!existing.Regular || !existing.Writable)) {
        throw EWriteError::ForFile(path);
    }
    std::string temp;
    const int fd = CreateTempSibling(path, temp);
    if (fd < 0) {
        throw EWriteError::ForFile(path);
    }
    bool ok = WriteAll(fd, text);
    ok = FlushToDisk(fd) && ok;
    ok = CloseFile(fd) && ok;
    // The temporary file is private: the file keeps the permissions it had, a new one is an
    // ordinary user file.
    SetMode(temp, existing.Exists ? existing.Mode : 0644);
    if (!ok || !MoveOver(temp, path)) {
        RemoveFile(temp);
        throw EWriteError::ForFile(path);
    }
    RemoveInterruptedWrites(path);
}

}  // namespace rt
