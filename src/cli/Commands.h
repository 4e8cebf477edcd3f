#pragma once

#include "cli/CommandLine.h"
#include "runtime/AppPaths.h"

#include <iosfwd>
#include <string>

// The commands of corvatek-cli. An error that concerns a file (a price file, the settings
// file, the steps file) raises rt::Exception with the file as given and ": " before the reason.
namespace cli {

// Reads the price files, writes their signals to `out` in the format asked for. Without --settings
// the settings file is the window's, in the data folder of `paths`.
void RunSignal(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out);
// Runs the walk-forward test, writes its summary to `out` and the steps to --export-csv's file.
void RunBacktest(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out);
// Reads the steps files of a test's shards, writes the test's summary to `out` and all its steps
// to --export-csv's file, as one run of the whole test would.
void RunMerge(const TCommandLine& options, std::ostream& out);

// Reads the price files and writes the jobs of a grid of walk-forward tests to `out`, one command
// line a job (a file, a stop loss and take profit, a shard), for a POSIX shell: each writes its
// steps file into the steps folder, which is made now. The file's own bars and decimals, where it
// shows them, choose the time frame and the decimals, before --time-frame and the settings.
void RunGrid(const TCommandLine& options, const rt::TAppPaths& paths, std::ostream& out);

// The data folder the window keeps its settings in once installed: $XDG_DATA_HOME/Corvatek, or
// ~/.local/share/Corvatek; empty when neither variable says where (either may be null).
std::string UserDataFolder(const char* xdgDataHome, const char* home);
// The same on Windows: %APPDATA%\Corvatek; empty without APPDATA.
std::string WindowsUserDataFolder(const std::string& appData);

}  // namespace cli
