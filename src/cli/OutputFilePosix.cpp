#include "cli/OutputFile.h"

#include "runtime/Exceptions.h"
#include "runtime/SystemFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace cli {

namespace {

rt::EWriteError Failure(int error) { return rt::EWriteError(std::generic_category().message(error)); }

int OpenInPlace(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
}

}  // namespace

TOutputFile::TOutputFile(std::string path) : path_(std::move(path))
{
    struct stat entry {};
    const bool exists = ::lstat(path_.c_str(), &entry) == 0;
    if (exists && !S_ISREG(entry.st_mode)) {
        fd_ = OpenInPlace(path_);
        if (fd_ < 0) {
            throw Failure(errno);
        }
        // A name of standard output (/dev/stdout) redirected to a file opens that file anew at its
        // start: write through standard output itself, after what was printed there.
        struct stat opened {};
        struct stat standard {};
        for (const int output : {STDOUT_FILENO, STDERR_FILENO}) {
            if (::fstat(fd_, &opened) == 0 && S_ISREG(opened.st_mode) && ::fstat(output, &standard) == 0 &&
                opened.st_dev == standard.st_dev && opened.st_ino == standard.st_ino) {
                const int shared = ::fcntl(output, F_DUPFD_CLOEXEC, 0);
                if (shared >= 0) {
                    ::close(fd_);
                    fd_ = shared;
                    shared_ = true;
                }
                break;
            }
        }
        return;
    }
    if (exists) {
        // A file the user made read-only is not replaced behind their back (root ignores the bits,
        // so they are looked at, not only asked about).
        if ((entry.st_mode & 0222) == 0 || ::access(path_.c_str(), W_OK) != 0) {
            throw Failure(EACCES);
        }
        mode_ = entry.st_mode & 07777;
    } else {
        mode_ = rt::NewFileMode();
    }
    fd_ = rt::CreateTempSibling(path_, temp_);
    if (fd_ < 0) {
        const int error = errno;
        // A writable file in a folder that takes no new files can still be written in place.
        if (exists && (fd_ = OpenInPlace(path_)) >= 0) {
            return;
        }
        throw Failure(error);
    }
}

TOutputFile::~TOutputFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
    }
}

void TOutputFile::Commit(const std::string& text)
{
    int error = 0;
    std::size_t written = 0;
    while (error == 0 && written < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            error = errno;
        } else if (n == 0) {
            error = EIO;
        }
    }
    struct stat info {};
    if (error == 0 && temp_.empty() && !shared_ && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) &&
        ::ftruncate(fd_, static_cast<off_t>(text.size())) != 0) {
        error = errno;  // a longer earlier content would trail the new one
    }
    if (error == 0 && !temp_.empty() && (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0 || !rt::FlushToDisk(fd_))) {
        error = errno;
    }
    if (::close(fd_) != 0 && error == 0) {
        error = errno;
    }
    fd_ = -1;
    if (error == 0 && !temp_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        throw Failure(error);
    }
    temp_.clear();
}

}  // namespace cli
