/*
 * Windows versions of the calls Platform.h declares; text the system gives as UTF-16 becomes UTF-8
 * through Utf8.
 */
#include "runtime/Platform.h"

#include "runtime/SystemFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <system_error>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace rt {

namespace {

std::string Utf8(const wchar_t* wide)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero, so 1 means an empty text and 0 a failed conversion.
    if (length <= 1) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}

}  // namespace

std::string RunningExecutableFolder()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            std::error_code ignored;
            return Utf8Of(std::filesystem::current_path(ignored));
        }
        // A length equal to the buffer size means the name was cut short. The buffer then doubles,
        // 260 to 520 and on, and the call repeats.
        if (length < name.size()) {
            name.resize(length);
            return Utf8Of(std::filesystem::path(name).parent_path());
        }
        name.resize(name.size() * 2);
    }
}

bool IsWritableFolder(const std::string& folder)
{
    // Windows says what may be written only by trying: a file created and removed again.
    std::string probe;
    // A probe file is created beside a name inside the folder and removed at once; if it cannot be
    // created, the folder counts as not writable.
    const int fd = CreateTempSibling(Utf8Of(PathOf(folder) / L"corvatek"), probe);
    if (fd < 0) {
        return false;
    }
    CloseFile(fd);
    RemoveFile(probe);
    return true;
}

bool StandardErrorIsTerminal() { return ::_isatty(_fileno(stderr)) != 0; }

void LowerThisThreadsPriority() { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

void UseUtf8Console()
{
    ::SetConsoleOutputCP(CP_UTF8);
    // Lines end in LF as on Linux: the same bytes whichever system wrote a report.
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
}

std::string EnvironmentVariable(const char* name)
{
    std::wstring wide;
    // Each byte of the name becomes one wide character, which keeps ASCII names as they are.
    for (const char* c = name; *c != '\0'; ++c) {
        wide += static_cast<wchar_t>(*c);
    }
    const wchar_t* value = ::_wgetenv(wide.c_str());
    return value != nullptr ? Utf8(value) : "";
}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // If the command line cannot be split, the arguments fall back to argv as given.
    if (wide == nullptr) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> arguments;
    // Starting at 1 skips the program's name; the array is released with LocalFree, as
    // CommandLineToArgvW requires.
    for (int k = 1; k < count; ++k) {
        arguments.push_back(Utf8(wide[k]));
    }
    ::LocalFree(wide);
    return arguments;
}

}  // namespace rt
