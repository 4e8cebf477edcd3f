#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace prices {

// Seconds from 1970-01-01 00:00 to the moment `stamp`, written yyyymmddhhmmss as TimeStampOf
// gives it (no time zone: only differences count).
std::int64_t SecondsOf(std::int64_t stamp);

// How far apart a file's bars are: the median of the gaps between the time stamps of neighbouring
// lines, so that the weekends and holidays of a daily file still give one day. Lines of one moment
// add no gap; a file that runs newest first gives the same gaps.
class TBarSpacing {
public:
    // The next line's moment, yyyymmddhhmmss.
    void Add(std::int64_t stamp);
    // nullopt until two lines of different moments.
    std::optional<std::int64_t> MedianSeconds() const;

private:
    std::optional<std::int64_t> last_;  // seconds
    // How many gaps of each length. Gaps over two days are kept in whole hours: a file of
    // irregular long gaps then holds a few thousand lengths at most, and no time frame is finer.
    std::map<std::int64_t, std::uint64_t> gaps_;
    std::uint64_t count_ = 0;
};

}  // namespace prices
