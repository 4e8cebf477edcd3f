#include "cli/OutputFile.h"

#include "runtime/Exceptions.h"
#include "runtime/SystemFile.h"

#include <cerrno>
#include <system_error>

namespace cli {

namespace {

rt::EWriteError Failure(int error) { return rt::EWriteError(std::generic_category().message(error)); }

}  // namespace

TOutputFile::TOutputFile(std::string path) : path_(std::move(path))
{
    const rt::TFileFacts entry = rt::FactsOf(path_);
    // A file the user made read-only is not replaced behind their back; a folder or a device is
    // no file to write a report into.
    if (entry.Exists && (!entry.Regular || !entry.Writable)) {
        throw Failure(EACCES);
    }
    fd_ = rt::CreateTempSibling(path_, temp_);
    if (fd_ < 0) {
        throw Failure(errno);
    }
}

TOutputFile::~TOutputFile()
{
    if (fd_ >= 0) {
        rt::CloseFile(fd_);
    }
    if (!temp_.empty()) {
        rt::RemoveFile(temp_);
    }
}

void TOutputFile::Commit(const std::string& text)
{
    int error = 0;
    if (!rt::WriteAll(fd_, text) || !rt::FlushToDisk(fd_)) {
        error = errno;
    }
    if (!rt::CloseFile(fd_) && error == 0) {
        error = errno;
    }
    fd_ = -1;
    if (error == 0 && !rt::MoveOver(temp_, path_)) {
        error = errno;
    }
    if (error != 0) {
        throw Failure(error);
    }
    temp_.clear();
}

}  // namespace cli
