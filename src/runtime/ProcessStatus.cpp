/*
 * Finds the line "key:" in /proc/self/status and parses the number after the colon; a missing line
 * or file gives 0.
 */
#include "runtime/ProcessStatus.h"

#include <fstream>

namespace rt {

long ProcessStatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key + ":")) {
            return std::stol(line.substr(key.size() + 1));
        }
    }
    return 0;
}

}  // namespace rt
