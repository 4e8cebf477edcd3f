#include "runtime/Platform.h"

#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace rt {

namespace {
// As `nice` would set it: below every window's thread, above nothing that matters.
constexpr int kBackgroundNice = 10;
}  // namespace

std::string RunningExecutableFolder()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path(error).string();
    }
    return exe.parent_path().string();
}

bool IsWritableFolder(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0222) != 0 &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void LowerThisThreadsPriority()
{
#if defined(__linux__)
    // Linux keeps a nice value per thread, inherited by the threads it starts.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kBackgroundNice);
#endif
}

void UseUtf8Console() {}

std::string EnvironmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace rt
