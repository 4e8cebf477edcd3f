/*
 * Fits the least-squares trend line y = a + b x over a stretch of up to fifty prices, with x the
 * position plus one. Support and resistance lie one residual deviation below and above that line.
 * BuildLines works on local buffers and writes all four to the module only after every division
 * and square root has succeeded. It then returns the line, the deviation and three segments from
 * the stretch's start to its end.
 */
#include "analysis/SupportLines.h"

#include "runtime/Exceptions.h"
#include "runtime/FloatMath.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace analysis {

namespace {

// A zero denominator is the floating-point error of the division: an invalid operation for 0/0,
// a division by zero otherwise.
double Divide(double numerator, double denominator)
{
    if (denominator == 0.0) {
        if (numerator == 0.0) {
            throw rt::EInvalidOp();
        }
        throw rt::EZeroDivide();
    }
    return rt::CheckFinite(numerator / denominator);
}

void RefuseOutsideBuffers(std::int32_t s, std::int32_t e)
{
    if (s < 0 || e < 0 || s >= kLinesBufferSize || e >= kLinesBufferSize || s > e) {
        throw rt::ERangeError("The calculation period " + std::to_string(s) + ".." + std::to_string(e) +
                              " cannot be used: start and end must lie within 0..49, the start before the end.");
    }
}

}  // namespace

TLinesFit BuildLines(TLinesModule& module, std::span<const double> prices)
{
    const std::int32_t s = module.StartPeriod;
    const std::int32_t e = module.EndPeriod;
    RefuseOutsideBuffers(s, e);

    // Everything is computed on copies first, so a failed fit leaves the module as it was.
    TLinesBuffer p{};
    std::copy_n(prices.begin(), std::min<std::size_t>(prices.size(), kLinesBufferSize), p.begin());

    const std::int64_t n = e - s + 1;
    std::int64_t sx = 0;
    std::int64_t sxx = 0;
    double sy = 0;
    double sxy = 0;
    for (std::int32_t i = s; i <= e; ++i) {
        // Abscissas start at 1: the stretch 0..2 is fitted at x = 1, 2 and 3.
        const std::int64_t x = i + 1;  // the abscissa of position i
        const double y = p[static_cast<std::size_t>(i)];
        sx += x;
        sxx += x * x;
        sy += y;
        sxy += static_cast<double>(x) * y;
    }
    // For the stretch 0..2: n = 3, sx = 6, sxx = 14, so d = 42 - 36 = 6. With start equal to end,
    // d = x*x - x*x = 0 and a's numerator cancels too, so Divide throws EInvalidOp.
    const double d = static_cast<double>(n * sxx - sx * sx);
    const double a = Divide(sy * static_cast<double>(sxx) - static_cast<double>(sx) * sxy, d);
    const double b = Divide(static_cast<double>(n) * sxy - static_cast<double>(sx) * sy, d);

    TLinesBuffer t{};
    double q = 0;
    for (std::int32_t i = s; i <= e; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double x = i + 1;
        t[at] = x * b + a;
        q += (p[at] - t[at]) * (p[at] - t[at]);
    }
    // The deviation divides by n, not n - 1: residuals 1, -1 and 0 give the square root of 2/3.
    const double sd = rt::CheckedSqrt(Divide(q, static_cast<double>(n)));

    TLinesBuffer support{};
    TLinesBuffer resistance{};
    for (std::int32_t i = s; i <= e; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double x = i + 1;
        support[at] = (a - sd) + x * b;
        resistance[at] = (a + sd) + x * b;
    }

    module.PriceBuffer = p;
    module.TrendBuffer = t;
    module.SupportBuffer = support;
    module.ResistanceBuffer = resistance;

    // Each segment joins the line's values at the stretch's first and last positions, placed at X
    // = start and X = end.
    const auto segment = [s, e](const TLinesBuffer& line) {
        return TLineSegment{{static_cast<double>(s), line[static_cast<std::size_t>(s)]},
                            {static_cast<double>(e), line[static_cast<std::size_t>(e)]}};
    };
    return TLinesFit{a, b, sd, segment(t), segment(support), segment(resistance)};
}

}  // namespace analysis
