#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Whole file as bytes; raises EFOpenError naming the file when it cannot be opened.
std::string ReadFileText(const std::string& path);
bool TryReadFileText(const std::string& path, std::string& text);

// Raises EFOpenError unless `path` is a file this process can open for reading: "File not found"
// when it does not exist, the system's reason otherwise ("Is a directory", "Permission denied").
void CheckFileReadable(const std::string& path);

// Lines ended by CR LF, a lone LF or a lone CR; a final line without an ending counts, a final
// ending does not start an empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Replaces `path` atomically: the text goes to a temporary file in the same folder, which is then
// renamed over the target, so a failed write leaves the previous file whole; temporary files of
// earlier writes that were killed halfway are removed after a successful one. Raises EWriteError
// "Unable to write to <path>", also for a target the user made read-only.
void WriteFileAtomic(const std::string& path, const std::string& text);

}  // namespace rt
