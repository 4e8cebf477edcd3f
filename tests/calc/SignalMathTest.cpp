/*
 * Tests the pure functions behind a signal. TrainingText writes the tab-separated patterns the
 * network learns from, and WeightedPercentages turns the last eleven values into buy and sell
 * percentages. Decide chooses the signal and places stop loss and take profit around the current
 * price, while ChartPolyline and SeriesMinMax lay a series out as chart points. Each is pinned
 * with worked numbers, without running a network.
 */
#include "calc/SignalMath.h"
#include "runtime/Convert.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace calc;

namespace {

TEST(SignalMath, TrainingTextHasOneLinePerWindowOfFive)
{
    const std::vector<double> ten = {1.3301, 1.3312, 1.3318, 1.3329, 1.3333, 1.3341, 1.3347, 1.3352, 1.3355, 1.3358};
    // After a header, each line holds four prices and the next one at five decimals, ending in
    // CRLF. Ten prices give six windows of five, so seven line ends.
    const std::string text = TrainingText(ten);
    EXPECT_TRUE(text.starts_with("s1\ts2\ts3\ts4\tres\r\n1.33010\t1.33120\t1.33180\t1.33290\t1.33330\r\n1.33120\t"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_TRUE(text.ends_with("1.33410\t1.33470\t1.33520\t1.33550\t1.33580\r\n"));
    // Fifty prices give 46 windows plus the header, so 47 line ends.
    const std::string fifty = TrainingText(std::vector<double>(50, 1.0));
    EXPECT_EQ(std::count(fifty.begin(), fifty.end(), '\n'), 47);
}

TEST(SignalMath, PercentagesWeighTheStepsAndShiftByR)
{
    std::vector<double> rising;
    for (int i = 0; i < 11; ++i) {
        rising.push_back(1.30 + 0.001 * i);
    }
    float buy = 0, sell = 0;
    // Every step of this row rises; with 0.25 as the last argument the split is 99.75 to 0.25.
    WeightedPercentages(rising, ShortTermWeights, 0.25, buy, sell);
    EXPECT_FLOAT_EQ(buy, 99.75f);
    EXPECT_FLOAT_EQ(sell, 0.25f);

    // Equal prices, the prediction equal in single precision: only the shift separates the sides.
    std::vector<double> flat(11, 1.2345);
    flat[10] = 1.2345 + 1e-12;
    // The last step is below single precision, so the flat row gives no side a lead and the 0.5
    // alone splits it 50.5 to 49.5.
    WeightedPercentages(flat, LongTermWeights, 0.5, buy, sell);
    EXPECT_FLOAT_EQ(buy, 50.5f);
    EXPECT_FLOAT_EQ(sell, 49.5f);

    // Only the last eleven values count; a fall in the predicted step weighs 41.
    std::vector<double> longer(40, 2.0);
    longer.push_back(1.0);
    WeightedPercentages(longer, LongTermWeights, 0, buy, sell);
    // The other steps are equal and share the remaining weight of 59 evenly, so sell = 41 + 29.5 =
    // 70.5.
    EXPECT_FLOAT_EQ(sell, 41 + 59 / 2.0f);
    EXPECT_FLOAT_EQ(buy + sell, 100.0f);
}

TEST(SignalMath, DecisionPlacesTheLevelsAroundTheCurrentPrice)
{
    // At 10000 pips per unit, the stop loss lies 50 pips below 1.2000 (1.1950) and the take profit
    // 70 above (1.2070). The 0.05 moves from buy to sell: 80 and 20 become 79.95 and 20.05.
    const TDecision shortBuy = Decide(80, 20, 1, 1.2000, 0.05, 50, 70, 10000);
    EXPECT_EQ(shortBuy.Signal, kBuy);
    EXPECT_EQ(rt::FormatPrice(shortBuy.StopLoss, 4), "1.1950");
    EXPECT_EQ(rt::FormatPrice(shortBuy.TakeProfit, 4), "1.2070");
    EXPECT_FLOAT_EQ(shortBuy.Buy, 79.95f);
    EXPECT_FLOAT_EQ(shortBuy.Sell, 20.05f);

    // A factor of 1.5 widens both distances, to 75 and 105 pips.
    const TDecision longBuy = Decide(80, 20, 1.5, 1.2000, 0.05, 50, 70, 10000);
    EXPECT_EQ(rt::FormatPrice(longBuy.StopLoss, 4), "1.1925");
    EXPECT_EQ(rt::FormatPrice(longBuy.TakeProfit, 4), "1.2105");

    // For a sell the levels mirror, with stop loss above the price and take profit below.
    const TDecision sell = Decide(20, 80, 1, 1.2000, 0.05, 50, 70, 10000);
    EXPECT_EQ(sell.Signal, kSell);
    EXPECT_GT(sell.StopLoss, 1.2);
    EXPECT_LT(sell.TakeProfit, 1.2);

    // Equal percentages give no trade.
    EXPECT_EQ(Decide(50, 50, 1, 1.2, 0.05, 50, 70, 10000).Signal, kNoTrade);
}

TEST(SignalMath, TenPointsKeepTheSignalAndLessIsNoTrade)
{
    // After the 0.05 shift, 55.05 and 44.95 become 55 and 45, a gap of exactly 10, which stays a
    // buy. 55.045 and 44.955 end just under 10 and give no trade.
    const TDecision exactlyTen = Decide(55.05f, 44.95f, 1, 1.2, 0.05, 50, 70, 10000);
    EXPECT_FLOAT_EQ(exactlyTen.Buy - exactlyTen.Sell, 10.0f);
    EXPECT_EQ(exactlyTen.Signal, kBuy);
    const TDecision justBelow = Decide(55.045f, 44.955f, 1, 1.2, 0.05, 50, 70, 10000);
    EXPECT_LT(justBelow.Buy - justBelow.Sell, 10.0f);
    EXPECT_EQ(justBelow.Signal, kNoTrade);
}

TEST(SignalMath, ChartGeometry)
{
    // Every point of a flat series lands on one line. A point's kind names the step into it,
    // Rising for an equal step here, and the last point is the prediction.
    const auto flat = ChartPolyline(std::vector<double>(11, 1.5), 425, 249, true);
    ASSERT_EQ(flat.size(), 11u);
    for (const auto& p : flat) {
        EXPECT_EQ(p.Y, 239) << "bottom margin when the range is taken as 1";
    }
    EXPECT_EQ(flat[1].X - flat[0].X, 40);
    EXPECT_EQ(flat[1].Kind, TChartSegment::Rising);
    EXPECT_EQ(flat.back().Kind, TChartSegment::Predicted);

    // Index 3 (2.5 after 3) is the only fall, so that point is Falling. The lowest value sits at
    // the bottom margin, 239, and the highest at the top margin, 10.
    std::vector<double> series = {1, 2, 3, 2.5, 4, 5, 6, 7, 8, 9, 10};
    const auto points = ChartPolyline(series, 425, 249, false);
    EXPECT_EQ(points[3].Kind, TChartSegment::Falling);
    EXPECT_EQ(points[1].X - points[0].X, 35);
    EXPECT_EQ(points[0].Y, 239);
    EXPECT_EQ(points.back().Y, 10);
    EXPECT_EQ(ChartPolyline(std::vector<double>(51, 1.0), 425, 249, false)[1].X, 16);
    // Below a badge 46 pixels high: the highest price 10 pixels under it, the lowest as before.
    const auto belowBadge = ChartPolyline(series, 425, 249, false, 46);
    EXPECT_EQ(belowBadge.back().Y, 56);
    EXPECT_EQ(belowBadge[0].Y, 239);

    double lo = 0, hi = 0;
    SeriesMinMax(series, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 10);
}

// Any doubles give a line inside the chart (below a badge 46 high: 56..239): prices at the ends of
// the doubles, subnormals, infinities on the edges; a NaN is a gap and the line starts again after it.
TEST(SignalMath, ChartGeometryOfHostileSeries)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Rows whose plain max − min overflows (−max to max), subnormals, infinities, NaN gaps and a
    // single far outlier.
    const std::vector<std::vector<double>> table = {
        {-big, big, 0, big},
        {1e-300, 1e300, 1e-300},
        {tiny, 2 * tiny, -tiny, 3 * tiny},
        {1.5, inf, -inf, 1.5},
        {nan, nan},
        {inf, inf, inf},
        {1, nan, 2, 3},
        {nan, 1, 2},
        {1.3300, 13300, 1.3301},
    };
    for (const auto& series : table) {
        const auto points = ChartPolyline(series, 425, 249, false, 46);
        const auto finite = std::count_if(series.begin(), series.end(), [](double v) { return !std::isnan(v); });
        // One point for each non-NaN value, infinities included, so each NaN is dropped rather
        // than drawn.
        EXPECT_EQ(static_cast<long>(points.size()), finite) << series[0];
        for (const auto& p : points) {
            EXPECT_TRUE(p.Y >= 56 && p.Y <= 239 && p.X >= 10 && p.X <= 415) << series[0] << ": " << p.X << "," << p.Y;
        }
    }
    const auto widest = ChartPolyline(table[0], 425, 249, false, 46);
    // With −max, max and 0, the ends land on 239 and 56 and 0 lands halfway at 147, even though
    // max − (−max) overflows a double.
    EXPECT_EQ(widest[0].Y, 239);
    EXPECT_EQ(widest[1].Y, 56);
    EXPECT_EQ(widest[2].Y, 147);
    const auto gap = ChartPolyline({1, nan, 2, 3}, 425, 249, false, 46);
    EXPECT_EQ(gap[1].Kind, TChartSegment::Start);
    // The point after a NaN begins a new line, but it keeps its own slot, so a gap leaves the
    // spacing as it was.
    EXPECT_EQ(gap[1].X, 210);  // where the third price lies
    EXPECT_EQ(gap[2].Kind, TChartSegment::Predicted);
}

}  // namespace
