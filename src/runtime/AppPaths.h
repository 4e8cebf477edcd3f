#pragma once

#include <string>

// Where the program finds the files it ships with (the help file, beside the executable) and keeps
// its own (settings, training files, signal logs). Worked out once at start-up and handed to what
// needs it; tests hand a temporary folder.
namespace rt {

struct TAppPaths {
    std::string ExecutableDir;
    std::string DataDir;

    // Path of `fileName` in the executable's folder, and in the data folder.
    std::string ExecutablePath(const std::string& fileName) const;
    std::string DataPath(const std::string& fileName) const;
};

// Both folders in one (a copy run from its own folder, a test's temporary folder).
TAppPaths AppPathsIn(const std::string& folder);

// The folder of this process's executable.
std::string RunningExecutableDir();

// The data folder: `executableDir` when it is a folder this process may write to and not the
// installation's (so a copy run from its own folder keeps everything beside it), else
// `userDataDir`, created on first use. Even root, who may write to the installation's folder,
// keeps its files in the data folder then.
std::string ChooseDataDir(const std::string& executableDir, const std::string& userDataDir,
                          const std::string& installedDir = "");

// The paths of the running program, given the user's data folder and the folder an installation
// puts the executable in.
TAppPaths ProgramPaths(const std::string& userDataDir, const std::string& installedDir);

}  // namespace rt
