#pragma once

#include <string>

namespace cli {

// A file written once, at the end of a long computation, that must fail at its start: the
// constructor creates a temporary sibling, so a folder that does not exist or cannot be written
// is reported before any work, and Commit renames it over the target, so a failed or interrupted
// run leaves an earlier file whole. A target that is not a plain file (a device such as
// /dev/stdout, a pipe, a symbolic link) is opened and written in place instead: replacing it
// would replace the link or the device node, not write to it.
// Errors are rt::EWriteError with the system's reason ("No such file or directory"); the caller
// names the file. On Windows only files are written: a new one or one replaced.
class TOutputFile {
public:
    explicit TOutputFile(std::string path);
    // Removes the temporary file unless Commit succeeded.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    void Commit(const std::string& text);

private:
    std::string path_;
    std::string temp_;  // empty when written in place
    int fd_ = -1;
    unsigned mode_ = 0;    // of the file once renamed (Linux)
    bool shared_ = false;  // written through standard output's descriptor
};

}  // namespace cli
