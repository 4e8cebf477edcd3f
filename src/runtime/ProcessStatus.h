#pragma once

#include <string>

namespace rt {

// A figure of this process's status in kilobytes ("VmRSS" the resident set, "VmHWM" its peak), as
// Linux reports it; 0 where it does not.
long ProcessStatusKb(const std::string& key);

}  // namespace rt
