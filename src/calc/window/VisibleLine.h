#pragma once

#include <QObject>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

// A line of many values, value k at x = k, on a chart whose navigation scales its axes to the line's
// extent but does not hold the line itself: at every change of the visible x range the series gets
// only the part in view, and where that part has more values than the plot has pixels, each
// pixel's worth of them as its lowest and highest. A history of 100,000 prices then redraws a few
// thousand points at any zoom, and every swing wider than a pixel stays.
class TVisibleLine : public QObject {
public:
    // `series` is on `chart` with `xAxis` as its horizontal axis.
    TVisibleLine(QChart* chart, QLineSeries* series, QValueAxis* xAxis);

    void SetValues(std::vector<double> values);
    const std::vector<double>& Values() const { return values_; }
    // Puts the part in view into the series.
    void Refresh();

private:
    QChart* chart_;
    QLineSeries* series_;
    QValueAxis* x_;
    std::vector<double> values_;
};
