#pragma once

#include <string>

// The folder of the executable, where the help file lives. Tests point it at a temporary folder.
namespace rt {

std::string ExecutableDir();
// Path of `fileName` in the executable's folder.
std::string ExecutablePath(const std::string& fileName);
// An empty folder restores the real one.
void SetExecutableDirOverride(const std::string& folder);

// The folder of the program's own files (settings, training files, signal logs): the executable's
// folder when the program may write there, so a copy run from its own folder keeps everything
// beside it; otherwise (an installed program) the user's data folder, created on first use.
std::string DataDir();
std::string DataPath(const std::string& fileName);
// The user's data folder of the program, and the folder an installation puts the executable in
// (where even root, who may write there, keeps its files in the data folder).
void SetUserDataDir(const std::string& folder, const std::string& installedDir = "");
// The choice itself: `executableDir` when it is a folder this process may write to and not the
// installation's, else `userDataDir`.
std::string ChooseDataDir(const std::string& executableDir, const std::string& userDataDir,
                          const std::string& installedDir = "");

}  // namespace rt
