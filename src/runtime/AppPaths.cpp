/*
 * Joins file names onto the executable's and the data folders and picks the data folder at
 * start-up. ProgramPaths reads the running executable's folder, then hands it to ChooseDataDir,
 * which uses SameFolder to tell the installation's folder apart even when the two paths are
 * spelled differently. Paths are built with PathOf and turned back into UTF-8 text with Utf8Of.
 */
#include "runtime/AppPaths.h"

#include "runtime/Platform.h"
#include "runtime/SystemFile.h"

#include <filesystem>
#include <system_error>

namespace rt {

namespace {

// False when either text is empty or when either path cannot be checked, for instance because it
// does not exist: the error_code overload of equivalent reports that in `error` instead of
// throwing.
bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(PathOf(a), PathOf(b), error) && !error;
}

}  // namespace

std::string TAppPaths::ExecutablePath(const std::string& fileName) const
{
    return Utf8Of(PathOf(ExecutableDir) / PathOf(fileName));
}

std::string TAppPaths::DataPath(const std::string& fileName) const
{
    return Utf8Of(PathOf(DataDir) / PathOf(fileName));
}

TAppPaths AppPathsIn(const std::string& folder) { return {folder, folder}; }

std::string RunningExecutableDir() { return RunningExecutableFolder(); }

std::string ChooseDataDir(const std::string& executableDir, const std::string& userDataDir,
                          const std::string& installedDir)
{
    // With no user folder there is no other choice. Since installedDir defaults to "", SameFolder
    // is then false and any writable executable folder is kept.
    if (userDataDir.empty() || (IsWritableFolder(executableDir) && !SameFolder(executableDir, installedDir))) {
        return executableDir;
    }
    std::error_code ignored;
    // A failure to create the folder is ignored, and userDataDir is returned either way.
    std::filesystem::create_directories(PathOf(userDataDir), ignored);
    return userDataDir;
}

TAppPaths ProgramPaths(const std::string& userDataDir, const std::string& installedDir)
{
    const std::string executableDir = RunningExecutableDir();
    return {executableDir, ChooseDataDir(executableDir, userDataDir, installedDir)};
}

}  // namespace rt
