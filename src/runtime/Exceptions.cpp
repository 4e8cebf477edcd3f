/*
 * Fills the fixed message texts and builds the exception objects that carry them. FormatMessage
 * replaces only the first placeholder of its kind, so each pattern takes one value. The factory
 * functions choose the text for each error case.
 */
#include "runtime/Exceptions.h"

#include <cerrno>
#include <system_error>

namespace rt {

namespace {
std::string ReplaceFirst(const std::string& pattern, const char* placeholder, const std::string& value)
{
    std::string result = pattern;
    const auto at = result.find(placeholder);
    if (at != std::string::npos) {
        // 2 is the length of both "%s" and "%d"; a pattern without the placeholder is returned
        // unchanged.
        result.replace(at, 2, value);
    }
    return result;
}
}  // namespace

std::string FormatMessage(const std::string& pattern, const std::string& value)
{
    return ReplaceFirst(pattern, "%s", value);
}

std::string FormatMessage(const std::string& pattern, long long value)
{
    return ReplaceFirst(pattern, "%d", std::to_string(value));
}

ERangeError ERangeError::ForListIndex(long long index)
{
    return ERangeError(FormatMessage("List index out of bounds (%d)", index));
}

EFOpenError EFOpenError::ForFile(const std::string& path)
{
    return EFOpenError(FormatMessage("Cannot open file \"%s\". File not found", path));
}

EFOpenError EFOpenError::ForError(int error)
{
    // ENOTDIR comes from a path that runs through a file as if it were a folder, so it also reads
    // as not found.
    if (error == ENOENT || error == ENOTDIR) {
        return EFOpenError("File not found");
    }
    return EFOpenError(std::generic_category().message(error));
}

EWriteError EWriteError::ForFile(const std::string& path)
{
    return EWriteError(FormatMessage("Unable to write to %s", path));
}

}  // namespace rt
