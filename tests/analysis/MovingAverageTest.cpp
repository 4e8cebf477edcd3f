/*
 * Checks the moving-average builders against values worked by hand on ten prices. A point at
 * position i averages the prices up to i, so the first point falls at position N and a period N
 * over n prices gives n - N points. The exponential and smoothed recurrences start from the mean
 * of the first N prices, which is itself not drawn. A shift moves only the positions. BuildMA
 * dispatches by type to the specific builders, and the tests use both the dispatched and the
 * direct calls.
 */
#include "analysis/MovingAverage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using analysis::TMAPoint;
using analysis::TMAType;

// The mean of the first five prices is 12.4, the seed that the recurrence tests start from.
const std::vector<double> kTen = {10, 12, 11, 15, 14, 16, 18, 17, 20, 19};
const TMAType kTypes[] = {TMAType::Simple, TMAType::Exponential, TMAType::Smoothed, TMAType::Weighted};

std::string Name(TMAType type) { return analysis::MATitle(type); }

std::vector<double> Xs(const std::vector<TMAPoint>& points)
{
    std::vector<double> xs;
    for (const TMAPoint& p : points) {
        xs.push_back(p.X);
    }
    return xs;
}

TEST(MovingAverage, TitlesAndDispatchByType)
{
    EXPECT_EQ(Name(TMAType::Simple), "SMA");
    EXPECT_EQ(Name(TMAType::Exponential), "EMA");
    EXPECT_EQ(Name(TMAType::Smoothed), "Smoothed MA");
    EXPECT_EQ(Name(TMAType::Weighted), "WMA");
    // For period 3 the first weighted point is at position 3, because positions 0..2 only fill the
    // first window.
    EXPECT_EQ(Xs(analysis::BuildMA(TMAType::Weighted, 3, 0, kTen)).front(), 3.0);
}

TEST(MovingAverage, PeriodOneRepeatsThePricesFromPositionOne)
{
    for (TMAType type : kTypes) {
        const std::vector<TMAPoint> points = analysis::BuildMA(type, 1, 0, kTen);
        ASSERT_EQ(points.size(), 9u) << Name(type);
        for (std::size_t k = 0; k < points.size(); ++k) {
            // With period 1 there are 9 points, at positions 1..9, and each point's Y is the price
            // at its own position.
            EXPECT_EQ(points[k].X, static_cast<double>(k + 1)) << Name(type);
            // The simple one is a running sum of differences, equal up to rounding.
            EXPECT_NEAR(points[k].Y, kTen[k + 1], type == TMAType::Simple ? 1e-12 : 0.0)
                << Name(type) << " at " << k + 1;
        }
    }
}

TEST(MovingAverage, PeriodFiveDrawsFivePointsMovedByTheShift)
{
    const std::vector<TMAPoint> plain = analysis::BuildSimpleMA(5, 0, kTen);
    EXPECT_EQ(Xs(plain), (std::vector<double>{5, 6, 7, 8, 9}));
    for (std::size_t k = 0; k < plain.size(); ++k) {
        double window = 0;  // the plain mean of the five prices up to the position
        // For k = 0 this sums kTen[1..5] = 12 + 11 + 15 + 14 + 16 = 68, so the expected value at
        // position 5 is 13.6.
        for (std::size_t j = k + 1; j <= k + 5; ++j) {
            window += kTen[j];
        }
        EXPECT_NEAR(plain[k].Y, window / 5, 1e-12) << "at " << k + 5;
    }
    const struct {
        int shift;
        std::vector<double> xs;
    } shifts[] = {{3, {8, 9, 10, 11, 12}}, {-5, {0, 1, 2, 3, 4}}};
    for (const auto& s : shifts) {
        for (TMAType type : kTypes) {
            const std::vector<TMAPoint> moved = analysis::BuildMA(type, 5, s.shift, kTen);
            const std::vector<TMAPoint> unmoved = analysis::BuildMA(type, 5, 0, kTen);
            EXPECT_EQ(Xs(moved), s.xs) << Name(type) << " shift " << s.shift;
            ASSERT_EQ(moved.size(), unmoved.size());
            for (std::size_t k = 0; k < moved.size(); ++k) {
                EXPECT_EQ(moved[k].Y, unmoved[k].Y);
            }
        }
    }
}

TEST(MovingAverage, RecurrencesStartFromTheUndrawnSeedOfTheFirstPrices)
{
    const double seed = (10 + 12 + 11 + 15 + 14) / 5.0;  // 12.4, at position 4, not drawn
    // Exponential, k = 2 / (5 + 1) = 1/3.
    const std::vector<TMAPoint> ema = analysis::BuildExponentialMA(5, 0, kTen);
    double m = seed;
    for (std::size_t k = 0; k < ema.size(); ++k) {
        // The first step is 16/3 + 2 * 12.4/3 = 40.8/3 = 13.6; each later step folds in the next
        // price with weight one third.
        m = kTen[k + 5] / 3 + 2 * m / 3;
        EXPECT_NEAR(ema[k].Y, m, 1e-12) << "EMA at " << k + 5;
    }
    EXPECT_NEAR(ema.front().Y, 16 / 3.0 + 2 * 12.4 / 3, 1e-12);
    // Smoothed: ((N - 1) * previous + price) / N.
    const std::vector<TMAPoint> smoothed = analysis::BuildSmoothedMA(5, 0, kTen);
    m = seed;
    for (std::size_t k = 0; k < smoothed.size(); ++k) {
        // The first step is (4 * 12.4 + 16) / 5 = 13.12.
        m = (4 * m + kTen[k + 5]) / 5;
        EXPECT_NEAR(smoothed[k].Y, m, 1e-12) << "Smoothed at " << k + 5;
    }
}

TEST(MovingAverage, LinearWeightedPeriodThreeWeighsTheNewestMost)
{
    const std::vector<TMAPoint> wma = analysis::BuildWeightedMA(3, 0, kTen);
    ASSERT_EQ(wma.size(), 7u);
    for (std::size_t k = 0; k < wma.size(); ++k) {
        const std::size_t i = k + 3;
        EXPECT_EQ(wma[k].X, static_cast<double>(i));
        // The weights 3, 2 and 1 sum to 6. At position 3: (3 * 15 + 2 * 11 + 12) / 6 = 79/6 ≈
        // 13.17.
        EXPECT_NEAR(wma[k].Y, (3 * kTen[i] + 2 * kTen[i - 1] + kTen[i - 2]) / 6, 1e-12) << "at " << i;
    }
}

TEST(MovingAverage, PeriodsWithoutARoomForAPointDrawNothing)
{
    // Exactly as many prices as the period (the seed only), more, none, or a period below 1.
    // The prices sit in a vector of their own size, so a read past them is caught by the
    // sanitizer build.
    const struct {
        int period;
        std::size_t prices;
    } cases[] = {{10, 10}, {11, 10}, {48, 10}, {1, 0}, {5, 3}, {0, 10}, {-4, 10}};
    for (const auto& c : cases) {
        // Copies exactly the first `c.prices` values of kTen, so an empty case gives an empty
        // vector.
        const std::vector<double> prices(kTen.begin(), kTen.begin() + static_cast<std::ptrdiff_t>(c.prices));
        for (TMAType type : kTypes) {
            EXPECT_TRUE(analysis::BuildMA(type, c.period, 0, prices).empty())
                << Name(type) << " period " << c.period << " on " << c.prices;
        }
    }
}

}  // namespace
