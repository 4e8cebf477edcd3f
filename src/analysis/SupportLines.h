#pragma once

#include <array>
#include <cstdint>
#include <span>

// The least-squares trend line of a stretch of the long-term prices, with a support and a
// resistance level one standard deviation of the residuals below and above it.
namespace analysis {

inline constexpr std::int32_t kLinesBufferSize = 50;
using TLinesBuffer = std::array<double, kLinesBufferSize>;

// The fitted stretch and the buffers of the last build. The support-lines window keeps one for all
// calculation windows; it is never reset.
struct TLinesModule {
    std::int32_t StartPeriod = 0;
    std::int32_t EndPeriod = kLinesBufferSize - 1;
    TLinesBuffer PriceBuffer{};
    TLinesBuffer TrendBuffer{};
    TLinesBuffer SupportBuffer{};
    TLinesBuffer ResistanceBuffer{};
};

struct TLinePoint {
    double X = 0;
    double Y = 0;
};

// One straight segment from the start to the end position of the stretch.
struct TLineSegment {
    TLinePoint From;
    TLinePoint To;
};

struct TLinesFit {
    double Intercept = 0;
    double Slope = 0;
    double Deviation = 0;  // of the residuals, divided by the number of positions
    TLineSegment Trend;
    TLineSegment Support;
    TLineSegment Resistance;
};

// Fits the stretch StartPeriod..EndPeriod of `prices` (positions beyond the prices count as 0;
// prices beyond the 50th are ignored) and rebuilds all four buffers. A stretch outside 0..49 or
// of fewer than two positions is refused before any buffer changes: start equal to end with the
// floating-point error of its zero denominator, anything else with an ERangeError.
TLinesFit BuildLines(TLinesModule& module, std::span<const double> prices);

}  // namespace analysis
