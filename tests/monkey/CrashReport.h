#pragma once

#include <functional>
#include <string>

// While one lives, a run that dies (std::terminate, a fatal signal, a sanitizer's report) prints
// "ABORTED", what ended it and `describe()` before it goes, so an aborted run still tells its seed,
// step and last actions. One at a time.
class CrashReport {
public:
    explicit CrashReport(std::function<std::string()> describe);
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;
};
