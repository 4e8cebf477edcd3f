/*
 * POSIX side of the file layer. TInputFile opens a path read-only and records from fstat whether
 * it is a regular file or a folder; its errors are thrown as EFOpenError built from errno. The
 * free functions are thin wrappers for the steps WriteFileAtomic takes in order: FactsOf,
 * CreateTempSibling, WriteAll, FlushToDisk, CloseFile, SetMode, MoveOver and, on failure,
 * RemoveFile. These return false on failure with errno left to tell why.
 */
#include "runtime/SystemFile.h"

#include "runtime/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

std::filesystem::path PathOf(const std::string& utf8) { return std::filesystem::path(utf8); }
std::string Utf8Of(const std::filesystem::path& path) { return path.string(); }

TInputFile::TInputFile(const std::string& path)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        throw EFOpenError::ForError(errno);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        throw EFOpenError::ForError(error);
    }
    // A device, FIFO or socket leaves both flags false.
    regular_ = S_ISREG(info.st_mode);
    folder_ = S_ISDIR(info.st_mode);
}

TInputFile::~TInputFile() { ::close(fd_); }

std::size_t TInputFile::Read(char* buffer, std::size_t size)
{
    // A read cut short by a signal is retried. A result of 0 means end of file, which ends the
    // reading loop in TryReadFileText.
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            throw EFOpenError::ForError(errno);
        }
    }
}

// Only a hint to the kernel; its result is ignored.
void TInputFile::ReadInOrder() { ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL); }

TFileFacts FactsOf(const std::string& path)
{
    TFileFacts facts;
    struct stat info {};
    facts.Exists = ::stat(path.c_str(), &info) == 0;
    facts.Regular = facts.Exists && S_ISREG(info.st_mode);
    // Root ignores the permission bits, so they are looked at, not only asked about.
    facts.Writable = facts.Exists && (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
    // the value can be passed back to chmod.
    facts.Mode = facts.Exists ? info.st_mode & 07777 : 0;
    return facts;
}

unsigned NewFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. With umask 022 the
    // result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool SetMode(const std::string& path, unsigned mode) { return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0; }

int CreateTempSibling(const std::string& path, std::string& temp)
{
    // mkostemp replaces the six X's in place, which is why the string's own buffer is passed.
    // mkostemp creates the file with mode 0600.
    temp = path + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        // Cleared so a caller never removes a name that was not created.
        temp.clear();
    }
    return fd;
}

bool WriteAll(int fd, std::string_view text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        // A partial write advances `written`, and the loop sends the rest.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0) {
            // A write of zero bytes sets no errno, so EIO is set for callers that report errno.
            errno = EIO;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool FlushToDisk(int fd) { return ::fsync(fd) == 0; }
bool CloseFile(int fd) { return ::close(fd) == 0; }
bool MoveOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace rt
