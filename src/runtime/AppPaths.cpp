#include "runtime/AppPaths.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rt {

namespace {

bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

// A folder this process may create files in; root ignores permission bits, so they are read too.
bool WritableFolder(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0222) != 0 &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}
}  // namespace

std::string TAppPaths::ExecutablePath(const std::string& fileName) const
{
    return (std::filesystem::path(ExecutableDir) / fileName).string();
}

std::string TAppPaths::DataPath(const std::string& fileName) const
{
    return (std::filesystem::path(DataDir) / fileName).string();
}

TAppPaths AppPathsIn(const std::string& folder) { return {folder, folder}; }

std::string RunningExecutableDir()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path(error).string();
    }
    return exe.parent_path().string();
}

std::string ChooseDataDir(const std::string& executableDir, const std::string& userDataDir,
                          const std::string& installedDir)
{
    if (userDataDir.empty() || (WritableFolder(executableDir) && !SameFolder(executableDir, installedDir))) {
        return executableDir;
    }
    std::error_code ignored;
    std::filesystem::create_directories(userDataDir, ignored);
    return userDataDir;
}

TAppPaths ProgramPaths(const std::string& userDataDir, const std::string& installedDir)
{
    const std::string executableDir = RunningExecutableDir();
    return {executableDir, ChooseDataDir(executableDir, userDataDir, installedDir)};
}

}  // namespace rt
