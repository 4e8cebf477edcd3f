/*
 * Windows side of the same file layer. Paths arrive as UTF-8 and are widened to UTF-16 for every
 * system call. TInputFile refuses folders before opening and reports EISDIR. The temporary sibling
 * gets a random six-letter suffix, so RemoveInterruptedWrites matches it the same way as on POSIX.
 * Permission modes are not modelled: NewFileMode gives 0 and SetMode does nothing. Win32 errors
 * from MoveOver are mapped onto errno so callers can read errno the same way on both platforms.
 */
#include "runtime/SystemFile.h"

#include "runtime/Exceptions.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <windows.h>

namespace rt {

namespace {

// Two passes: the first call returns the UTF-16 length and the second fills the buffer. The
// explicit byte count means no terminating null is counted. An empty string returns early because
// the call rejects a zero length.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace

std::filesystem::path PathOf(const std::string& utf8) { return std::filesystem::path(Wide(utf8)); }

std::string Utf8Of(const std::filesystem::path& path)
{
    // u8string gives UTF-8 whatever the active code page, and its bytes are copied into a plain
    // std::string.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TInputFile::TInputFile(const std::string& path)
{
    const std::wstring name = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // Windows cannot open a folder as a file; say what Linux says.
        folder_ = true;
        throw EFOpenError::ForError(EISDIR);
    }
    // _O_BINARY disables CR LF translation, so bytes arrive as stored. _O_NOINHERIT keeps the
    // handle out of child processes.
    fd_ = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd_ < 0) {
        throw EFOpenError::ForError(errno);
    }
    struct _stat64 info {};
    // If _fstat64 fails, regular_ stays false while the file stays open.
    regular_ = ::_fstat64(fd_, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

TInputFile::~TInputFile()
{
    if (fd_ >= 0) {
        ::_close(fd_);
    }
}

std::size_t TInputFile::Read(char* buffer, std::size_t size)
{
    // _read takes an unsigned count and returns an int, so one call reads at most 1u << 30 bytes
    // (1073741824). The caller loops until 0.
    const int n = ::_read(fd_, buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
    if (n < 0) {
        throw EFOpenError::ForError(errno);
    }
    return static_cast<std::size_t>(n);
}

// There is no read-ahead hint here.
void TInputFile::ReadInOrder() {}

TFileFacts FactsOf(const std::string& path)
{
    TFileFacts facts;
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    facts.Exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Devices count as not regular, like folders.
    facts.Regular = facts.Exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    // Only a regular file without the read-only attribute is writable.
    facts.Writable = facts.Regular && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    return facts;
}

unsigned NewFileMode() { return 0; }
bool SetMode(const std::string&, unsigned) { return true; }

int CreateTempSibling(const std::string& path, std::string& temp)
{
    // 62 letters and digits. sizeof also counts the terminating null, so `sizeof letters - 2` (61)
    // is the last index.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::mt19937 random(device());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    // Only a name clash (EEXIST) is retried, for up to 100 names. Any other error returns at once
    // with errno set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + ".tmp";
        for (int k = 0; k < 6; ++k) {
            temp += letters[pick(random)];
        }
        const int fd = ::_wopen(Wide(temp).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) {
                temp.clear();
            }
            return fd;
        }
    }
    temp.clear();
    return -1;
}

bool WriteAll(int fd, std::string_view text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        // Capped at 1u << 30 for the same int/unsigned reason as Read. The loop sends the
        // remainder.
        const int n = ::_write(fd, text.data() + written,
                               static_cast<unsigned>(std::min<std::size_t>(text.size() - written, 1u << 30)));
        // An interrupted or failed write is not retried here.
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// _commit flushes the file's buffers to disk, the counterpart of fsync.
bool FlushToDisk(int fd) { return ::_commit(fd) == 0; }
bool CloseFile(int fd) { return ::_close(fd) == 0; }

bool MoveOver(const std::string& from, const std::string& to)
{
    // REPLACE_EXISTING lets the move overwrite the target. WRITE_THROUGH makes the call return
    // only after the move is flushed.
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    // Only access denied is told apart; every other Win32 error reads as EIO.
    errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

bool RemoveFile(const std::string& path) { return ::_wunlink(Wide(path).c_str()) == 0; }

}  // namespace rt
