#pragma once

#include <string>
#include <vector>

// What the program asks of the system beyond files, on Linux and on Windows alike.
namespace rt {

// The folder of the running program (Linux: /proc/self/exe; Windows: GetModuleFileNameW), or the
// current folder when the system does not say.
std::string RunningExecutableFolder();

// A folder this process may create files in (Linux looks at the permission bits too, which root
// ignores).
bool IsWritableFolder(const std::string& folder);

// Whether standard error is a terminal a person watches (progress is shown there only then).
bool StandardErrorIsTerminal();

// The calling thread, and the threads it starts afterwards on Linux, yield to the others: a
// long computation in the background leaves the windows answering at once.
void LowerThisThreadsPriority();

// Console output is UTF-8 (Windows' console takes its code page otherwise) and its lines end in LF
// as on Linux (Windows' text mode would make them CR LF); nothing to do on Linux.
void UseUtf8Console();

// An environment variable as UTF-8; empty when it is not set.
std::string EnvironmentVariable(const char* name);

// The program's arguments as UTF-8, without the program's name (Windows hands `argv` in the
// system's code page; the wide command line has every character).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace rt
