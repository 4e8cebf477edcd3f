#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The few file operations whose system calls differ between Linux and Windows. Names are UTF-8
// inside the program; on Windows they become UTF-16 at the system's calls.
namespace rt {

// A name as the system's file functions take it.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// The last part of a path: after the last '/' (or '\\' on Windows).
inline std::string FileNameOf(const std::string& path)
{
#if defined(_WIN32)
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file opened for reading: not inherited by programs this one starts, and not waiting for a
// writer when it is a named pipe. Raises EFOpenError with the system's reason ("File not found").
class TInputFile {
public:
    explicit TInputFile(const std::string& path);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    bool IsRegular() const { return regular_; }
    bool IsFolder() const { return folder_; }
    // Up to `size` bytes; 0 at the end. Raises EFOpenError on a failed read.
    std::size_t Read(char* buffer, std::size_t size);
    // The file will be read from start to end.
    void ReadInOrder();

private:
    int fd_ = -1;
    bool regular_ = false;
    bool folder_ = false;
};

// What a save needs to know of its target before it writes.
struct TFileFacts {
    bool Exists = false;
    bool Regular = false;
    bool Writable = false;  // the user left it writable, and this process may write it
    unsigned Mode = 0;      // permission bits (Linux)
};
TFileFacts FactsOf(const std::string& path);
// The permission bits a new file gets (Linux: 0666 less the umask).
unsigned NewFileMode();
// Gives `path` the permission bits `mode` (Linux); false when that fails.
bool SetMode(const std::string& path, unsigned mode);

// Creates a new file "<path>.tmp" and six letters or digits beside `path`, open for writing and not
// inherited; returns its descriptor and name, or -1 with errno set.
int CreateTempSibling(const std::string& path, std::string& temp);
// Writes all of `text`; false with errno set when the system refuses.
bool WriteAll(int fd, std::string_view text);
// Waits until what was written is on the disk.
bool FlushToDisk(int fd);
bool CloseFile(int fd);
// Puts `from` in the place of `to` in one step: a reader sees the old file or the new one, and so
// does the disk after a crash. False with errno set.
bool MoveOver(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

}  // namespace rt
