#pragma once

#include "ui/AxisTicks.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <array>
#include <optional>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QValueAxis;
class QWidget;
class QXYSeries;
QT_END_NAMESPACE

namespace ui {

// Zoom, restore and pans of a chart with a value axis on each side. Each axis either scales
// itself to the data of the chart's line series or keeps the fixed range a zoom or a pan gave it.
// The first zoom after a restore remembers every axis's range and self-scaling; a restore puts
// that back, so a pan made without a zoom since the last restore stays.
//
// With the mouse: the wheel zooms around the pointer, a left drag pans, a double click restores.
// Notches that come faster than the chart draws make one zoom. A zoom out stops at the data's
// whole range with a tenth to spare on each side, a zoom in at a few units of the axis's
// resolution (TTickPolicy::Resolution).
//
// Every range goes to its axis through SetAxisRange, so no range ever meets a tick step far too
// fine for it; and a series shows only the part of its data near the visible ranges, so a deep zoom
// draws no lines millions of pixels long.
class ChartNavigation : public QObject {
    Q_OBJECT
public:
    enum Axis { Left, Right, Top, Bottom };
    static constexpr int kAxisCount = 4;

    // The chart of `view` must hold a QValueAxis at each of its four sides and its line series
    // already; their later changes rescale the self-scaling axes.
    explicit ChartNavigation(QChartView* view);

    QValueAxis* AxisAt(Axis axis) const { return axes_[axis]; }
    void SetTickPolicy(Axis axis, TTickPolicy policy);
    // The points a window gave a series, whatever part of them is drawn.
    QList<QPointF> Data(const QXYSeries* series) const;
    // Gives a series new points; the self-scaling axes follow. Windows set their points through
    // here: a series deep in a zoom may draw none of its points, and clearing it then would leave
    // its data behind, to come back with the next restore.
    void SetData(QXYSeries* series, const QList<QPointF>& points);
    // New points for several series at once, the axes scaled once for all of them.
    void SetData(const std::vector<std::pair<QXYSeries*, QList<QPointF>>>& lines);
    bool Automatic(Axis axis) const { return states_[axis].Automatic; }

    // Each end of every axis moves inwards by (percent - 100) % of its range: 110 zooms in by a
    // tenth on each side, 90 out. Shown in a few steps when the chart is on screen.
    void ZoomByPercent(double percent);
    void RestoreZoom();
    // Both ends move by `percent` % of the range; the axis keeps that range from then on.
    void ShiftAxisRange(Axis axis, double percent);
    void PanHorizontal(double percent);  // top and bottom
    void PanVertical(double percent);    // left and right

    // Zooms every axis around the value under `viewPos` so that its span becomes `spanFactor`
    // times as large; the point under the pointer stays where it is.
    void ZoomAround(QPointF viewPos, double spanFactor);
    // Moves the visible ranges with the pointer by a distance in view pixels.
    void DragBy(QPointF viewDelta);

    // The self-scaling axes take the range of the data again.
    void Rescale();

    // The bottom- and left-axis values under a view position inside the plot area.
    std::optional<QPointF> ValueAt(QPointF viewPos) const;

    // Intermediate pictures of an animated zoom; 0 jumps straight to the new ranges.
    void SetAnimationSteps(int steps) { animationSteps_ = steps; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AxisState {
        bool Automatic = true;
        double Min = 0;
        double Max = 1;
        bool operator==(const AxisState&) const = default;
    };
    using States = std::array<AxisState, kAxisCount>;

    struct Line {
        QXYSeries* Series;
        QList<QPointF> Data;
    };

    // How far an axis may zoom: out to [Lo, Hi], in to MinSpan.
    struct Limits {
        double Lo = 0;
        double Hi = 1;
        double MinSpan = 0;
    };

    void RememberBeforeZoom();
    // The limits of an axis for the data it holds now.
    Limits LimitsOf(Axis axis) const;
    // The range with `span` inside the axis's limits, the point `fraction` of the way across [lo, hi]
    // staying where it is; the whole range with its margin once the span reaches it; [lo, hi] itself
    // when the doubles cannot show the new range.
    std::pair<double, double> Bounded(Axis axis, double lo, double hi, double fraction, double span) const;
    // The notches gathered since the chart last drew, as one zoom.
    void ApplyPendingWheel();
    void Apply(Axis axis, double min, double max);
    // The index of the series' line, or the number of lines when the chart has no such series.
    std::size_t LineOf(const QXYSeries* series) const;
    // A window changed the points of a series: they become its data.
    void DataChanged(QXYSeries* series);
    // Each series draws the part of its data near the visible ranges.
    void ShowVisibleData();
    // The data's range along the axis's direction, widened when it is a single value.
    std::pair<double, double> DataRange(Axis axis) const;
    // Where a view position lies in the plot area, 0..1 from the left and from the bottom.
    QPointF PlotFraction(QPointF viewPos) const;
    bool InPlotArea(QPointF viewPos) const;
    void Repaint(bool now);

    QChartView* view_;
    QWidget* viewport_;
    QChart* chart_;
    std::array<QValueAxis*, kAxisCount> axes_{};
    std::array<TTickPolicy, kAxisCount> ticks_{};
    std::vector<Line> lines_;
    bool showing_ = false;  // the points being replaced are the drawn part, not new data
    std::array<Limits, kAxisCount> limits_{};
    double pendingNotches_ = 0;
    QPointF pendingWheelAt_;
    bool wheelQueued_ = false;
    States states_{};
    States remembered_{};
    bool zoomedSinceRestore_ = false;
    int animationSteps_ = 5;
    bool dragging_ = false;
    QPointF dragFrom_;
};

}  // namespace ui
