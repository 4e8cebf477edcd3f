#include "runtime/TextFile.h"

#include "runtime/Exceptions.h"
#include "runtime/LineReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rt {

bool TryReadFileText(const std::string& path, std::string& text)
{
    // A folder or a device opens fine and fails on the first read; only a regular file is text.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string content;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (ok) {
        text = std::move(content);
    }
    return ok;
}

void CheckFileReadable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            error = EISDIR;
        }
        ::close(fd);
    }
    if (error != 0) {
        throw EFOpenError::ForError(error);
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

constexpr const char* kTempSuffix = ".tmpXXXXXX";

// "<name>.tmp" and six letters or digits: what mkstemp made for an earlier write of `path`.
void RemoveInterruptedWrites(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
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
    // A file the user made read-only is not replaced behind their back (root ignores the bits, so
    // they are looked at, not only asked about).
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
        throw EWriteError::ForFile(path);
    }
    std::string temp = path + kTempSuffix;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw EWriteError::ForFile(path);
    }
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ok = false;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // mkstemp creates 0600: the file keeps the permissions it had, a new one is an ordinary user file.
    ::chmod(temp.c_str(), exists ? (existing.st_mode & 07777) : 0644);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw EWriteError::ForFile(path);
    }
    RemoveInterruptedWrites(path);
}

}  // namespace rt
