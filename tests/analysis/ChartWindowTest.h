/*
 * Shared base for the chart-window tests. Source hands each window a callable that reads the
 * fixture's `calc` at every call, so a later OpenCalculation or `calc.reset()` changes what the
 * window sees on its next read. Points copies a series into a vector that compares directly with
 * expected points, Ten builds ten consecutive prices, and EXPECT_RANGE checks an axis's min and
 * max to within 1e-9.
 */
#pragma once

#include "WindowTest.h"
#include "analysis/CalculationSource.h"
#include "analysis/SupportLines.h"
#include "ui/ChartNavigation.h"
#include "ui/PictureButton.h"

#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <optional>
#include <vector>

// A chart-window test with a stand-in for the active calculation window: `calc` is what the
// windows read, nullopt while no calculation window is open.
class ChartWindowTest : public WindowTest {
protected:
    analysis::TCalculationSource Source()
    {
        // Captures `this`, so the fixture must outlive every window given this source; each call
        // returns the current value of `calc`.
        return [this] { return calc; };
    }
    void OpenCalculation(std::vector<double> prices, int decimals = 4, bool noData = false)
    {
        calc = analysis::TCalculationView{decimals, noData, std::move(prices)};
    }
    // QTest::mouseClick with no position clicks the centre of the picture.
    static void Click(ui::PictureButton* picture) { QTest::mouseClick(picture, Qt::LeftButton); }

    std::optional<analysis::TCalculationView> calc;
};

inline std::vector<QPointF> Points(const QXYSeries* series)
{
    const QList<QPointF> points = series->points();
    return {points.begin(), points.end()};
}

// Consecutive whole prices from `first`: Ten() gives 10..19, Ten(20) gives 20..29.
inline std::vector<double> Ten(double first = 10)
{
    std::vector<double> prices;
    for (int i = 0; i < 10; ++i) {
        prices.push_back(first + i);
    }
    return prices;
}

// The do/while(false) wrapper makes the macro one statement, so it is safe to use after an
// unbraced if.
#define EXPECT_RANGE(axis, lo, hi)                                                                                     \
    do {                                                                                                               \
        EXPECT_NEAR((axis)->min(), (lo), 1e-9) << #axis;                                                               \
        EXPECT_NEAR((axis)->max(), (hi), 1e-9) << #axis;                                                               \
    } while (false)
