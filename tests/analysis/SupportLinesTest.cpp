/*
 * Checks the least-squares trend fit of BuildLines against hand-worked numbers and a long-double
 * reference, together with the four buffers of TLinesModule that it fills. Each test sets a
 * stretch of positions, fits it to a price list, and compares the intercept, slope and deviation
 * of the returned TLinesFit and its three segments; prices missing from the list count as zero up
 * to position 49. Stretches that fail, by range or by arithmetic, must throw and leave every
 * buffer as the last successful fit left it.
 */
#include "analysis/SupportLines.h"
#include "Expect.h"
#include "runtime/Exceptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using analysis::TLinesFit;
using analysis::TLinesModule;

// A module with only its stretch changed; start and end are both positions counted from zero.
TLinesModule Stretch(int start, int end)
{
    TLinesModule module;
    module.StartPeriod = start;
    module.EndPeriod = end;
    return module;
}

// The same fit by the centred formulas, in long double: slope = Sum(dx dy) / Sum(dx^2).
struct Reference {
    double a, b, sd;
};
// Positions s..e map to x = position + 1, and positions past the end of `prices` read as 0, as the
// price buffer does; the deviation divides by n, not n - 1.
Reference ReferenceFit(const std::vector<double>& prices, int s, int e)
{
    const auto price = [&](int i) { return i < static_cast<int>(prices.size()) ? prices[i] : 0.0L; };
    const long double n = e - s + 1;
    long double mx = 0, my = 0;
    for (int i = s; i <= e; ++i) {
        mx += i + 1;
        my += price(i);
    }
    mx /= n;
    my /= n;
    long double sxy = 0, sxx = 0;
    for (int i = s; i <= e; ++i) {
        sxy += (i + 1 - mx) * (price(i) - my);
        sxx += (i + 1 - mx) * (i + 1 - mx);
    }
    const long double b = sxy / sxx;
    const long double a = my - b * mx;
    long double q = 0;
    for (int i = s; i <= e; ++i) {
        const long double r = price(i) - (a + b * (i + 1));
        q += r * r;
    }
    return {static_cast<double>(a), static_cast<double>(b), static_cast<double>(std::sqrt(q / n))};
}

// X values are whole positions and compared exactly; Y values come from floating arithmetic and
// may differ by up to 1e-12.
void ExpectSegment(const analysis::TLineSegment& segment, double x0, double y0, double x1, double y1, const char* what)
{
    EXPECT_EQ(segment.From.X, x0) << what;
    EXPECT_NEAR(segment.From.Y, y0, 1e-12) << what;
    EXPECT_EQ(segment.To.X, x1) << what;
    EXPECT_NEAR(segment.To.Y, y1, 1e-12) << what;
}

TEST(SupportLines, HandWorkedStretchesGiveThreeParallelSegmentsAtTheirPositions)
{
    // x = position + 1, y = 1, 3, 2: N 3, Sx 6, Sxx 14, Sy 6, Sxy 13, D 6, so a = 1, b = 0.5,
    // residuals -0.5, 1, -0.5, Q = 1.5 and sd = sqrt(1.5 / 3), divided by N (N - 1 would give 0.866).
    const double sd = std::sqrt(0.5);
    struct Case {
        std::vector<double> prices;
        int s, e;
        double a, b;
    };
    const Case cases[] = {
        {{1, 3, 2}, 0, 2, 1.0, 0.5},
        // The same three prices one position later: x = 2, 3, 4, so a = 0.5.
        {{5, 1, 3, 2, 9}, 1, 3, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        TLinesModule module = Stretch(c.s, c.e);
        const TLinesFit fit = analysis::BuildLines(module, c.prices);
        EXPECT_DOUBLE_EQ(fit.Intercept, c.a);
        EXPECT_DOUBLE_EQ(fit.Slope, c.b);
        EXPECT_DOUBLE_EQ(fit.Deviation, sd);
        // The trend is evaluated at x = s + 1 and x = e + 1, while the segments keep the
        // zero-based positions s and e as X; for the first case that gives 1 + 0.5 * 1 = 1.5 and 1
        // + 0.5 * 3 = 2.5.
        const double t0 = c.a + c.b * (c.s + 1);
        const double t1 = c.a + c.b * (c.e + 1);
        ExpectSegment(fit.Trend, c.s, t0, c.e, t1, "trend");
        ExpectSegment(fit.Support, c.s, t0 - sd, c.e, t1 - sd, "support");
        ExpectSegment(fit.Resistance, c.s, t0 + sd, c.e, t1 + sd, "resistance");
        // Inside the stretch the trend buffer is nonzero and support and resistance sit one
        // deviation below and above it; outside, all three stay 0, and the price buffer holds the
        // prices padded with zeros.
        for (int i = 0; i < analysis::kLinesBufferSize; ++i) {
            const bool inside = i >= c.s && i <= c.e;
            EXPECT_EQ(module.PriceBuffer[i], i < static_cast<int>(c.prices.size()) ? c.prices[i] : 0.0) << i;
            EXPECT_EQ(module.TrendBuffer[i] != 0, inside) << i;
            if (inside) {
                EXPECT_NEAR(module.ResistanceBuffer[i] - module.TrendBuffer[i], sd, 1e-12) << i;
                EXPECT_NEAR(module.TrendBuffer[i] - module.SupportBuffer[i], sd, 1e-12) << i;
            } else {
                EXPECT_EQ(module.SupportBuffer[i], 0.0) << i;
                EXPECT_EQ(module.ResistanceBuffer[i], 0.0) << i;
            }
        }
    }
}

TEST(SupportLines, TenPricesOverTheDefaultStretchFitTheZerosBeyondThem)
{
    const std::vector<double> prices = {1.3301, 1.3312, 1.3318, 1.3329, 1.3333, 1.3341, 1.3347, 1.3352, 1.3355, 1.3358};
    TLinesModule module;  // 0..49
    const TLinesFit fit = analysis::BuildLines(module, prices);
    // The reference reads positions 10..49 as zero, as the fit does.
    const Reference ref = ReferenceFit(prices, 0, 49);
    EXPECT_NEAR(fit.Intercept, ref.a, 1e-12);
    EXPECT_NEAR(fit.Slope, ref.b, 1e-12);
    EXPECT_NEAR(fit.Deviation, ref.sd, 1e-12);
    EXPECT_LT(fit.Slope, 0) << "forty zeros after the prices pull the line down";
    // The trend ends are evaluated at x = 1 and x = 50, the positions 0 and 49 plus one.
    ExpectSegment(fit.Trend, 0, ref.a + ref.b, 49, ref.a + 50 * ref.b, "trend runs beyond the last price");
    EXPECT_EQ(fit.Trend.From.Y, module.TrendBuffer[0]);
    EXPECT_EQ(fit.Resistance.To.Y, module.ResistanceBuffer[49]);
}

TEST(SupportLines, PricesOnAStraightLineMakeTheThreeLinesCoincide)
{
    std::vector<double> prices;
    for (int i = 0; i < 10; ++i) {
        prices.push_back(2 + 0.5 * i);  // exact in binary, so the residuals are exactly 0
    }
    TLinesModule module = Stretch(0, 9);
    const TLinesFit fit = analysis::BuildLines(module, prices);
    EXPECT_EQ(fit.Deviation, 0.0);
    EXPECT_EQ(fit.Slope, 0.5);
    // y = 2 + 0.5 i equals 1.5 + 0.5 x for x = i + 1, so the trend runs from 2 at x = 1 to 6.5 at
    // x = 10.
    EXPECT_EQ(fit.Intercept, 1.5);
    for (const auto* segment : {&fit.Support, &fit.Resistance}) {
        EXPECT_EQ(segment->From.Y, fit.Trend.From.Y);
        EXPECT_EQ(segment->To.Y, fit.Trend.To.Y);
    }
    EXPECT_EQ(fit.Trend.From.Y, 2.0);
    EXPECT_EQ(fit.Trend.To.Y, 6.5);
}

TEST(SupportLines, MoreThanFiftyPricesFillOnlyTheBuffers)
{
    std::vector<double> prices(60);
    for (int i = 0; i < 60; ++i) {
        prices[i] = 100 + i;
    }
    TLinesModule module;
    const TLinesFit fit = analysis::BuildLines(module, prices);
    // Prices past position 49 are dropped: the last buffered one is 100 + 49, and the fit over
    // 0..49 still sees a straight line of slope 1.
    EXPECT_EQ(module.PriceBuffer[49], 149.0);
    EXPECT_NEAR(fit.Slope, 1.0, 1e-12);
    EXPECT_NEAR(fit.Deviation, 0.0, 1e-9);
}

TEST(SupportLines, AStretchThatCannotBeFittedLeavesEveryBufferAsItWas)
{
    struct Case {
        int s, e;
        const char* message;  // nullptr: a range error
    };
    const Case cases[] = {
        {5, 5, "Invalid floating point operation"},  // beyond the prices: 0 / 0
        {0, 0, "Invalid floating point operation"},  // price 2 at x = 1: 2 * 1 - 1 * (1 * 2) = 0 too
        {50, 49, nullptr},                           // the start spin box reaches 50
        {-1, 10, nullptr},
        {0, 50, nullptr},
        {30, 20, nullptr},
    };
    const std::vector<double> prices = {2, 4, 3, 5};
    for (const Case& c : cases) {
        // Each case starts from a successful fit of 0..3, so the snapshot holds nonzero buffers
        // that a failed fit would otherwise overwrite.
        TLinesModule module = Stretch(0, 3);
        analysis::BuildLines(module, prices);
        const TLinesModule before = module;
        module.StartPeriod = c.s;
        module.EndPeriod = c.e;
        if (c.message != nullptr) {
            // Math errors are checked with their full text; range errors are checked by type here,
            // and their text only once, below.
            EXPECT_ERROR(rt::EMathError, analysis::BuildLines(module, prices), c.message);
        } else {
            EXPECT_THROW(analysis::BuildLines(module, prices), rt::ERangeError) << c.s << ".." << c.e;
        }
        EXPECT_EQ(module.PriceBuffer, before.PriceBuffer) << c.s << ".." << c.e;
        EXPECT_EQ(module.TrendBuffer, before.TrendBuffer);
        EXPECT_EQ(module.SupportBuffer, before.SupportBuffer);
        EXPECT_EQ(module.ResistanceBuffer, before.ResistanceBuffer);
    }
    // Start 50 is the largest value the start spin box allows, one past the last position.
    TLinesModule module = Stretch(50, 49);
    EXPECT_ERROR(rt::ERangeError, analysis::BuildLines(module, prices),
                 "The calculation period 50..49 cannot be used: start and end must lie within 0..49, the start "
                 "before the end.");
}

}  // namespace
