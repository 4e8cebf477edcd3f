#pragma once

#include "ui/AxisTicks.h"

#include <QChartView>
#include <QPointF>
#include <optional>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
QT_END_NAMESPACE
namespace ui {
class ChartNavigation;
class DialogService;
}  // namespace ui

// What the track record's two charts share: a value axis on each side (the left and bottom ones
// shown), zoom and pans by ui::ChartNavigation, "Copy chart" and "Save chart as PNG...", a click
// on the plot that is not a drag, and one marked point (the selected trade) with a line through
// it from the bottom of the plot to the top.
//
// Long lines are drawn by TVisibleLine, apart from the navigation: it scales the axes to the
// extent the chart gives it (SetExtent), which stands for them.
class TTrackRecordChartView : public QChartView {
    Q_OBJECT
public:
    ui::ChartNavigation* Navigation = nullptr;

    QValueAxis* BottomAxis() const { return bottom_; }
    QValueAxis* LeftAxis() const { return left_; }
    // The marked point, if any.
    std::optional<QPointF> Mark() const { return mark_; }

signals:
    // A click on the plot area, not a drag: the bottom- and left-axis values under it, and the
    // view position.
    void plotClicked(QPointF value, QPointF viewPos);

protected:
    TTrackRecordChartView(QWidget* parent, ui::DialogService& dialogs, const QString& title);

    // A series on the bottom and left axes.
    void Attach(QAbstractSeries* series);
    // Starts the navigation with the series attached so far (and the extent); those attached later
    // are the chart's to draw.
    void StartNavigation();
    // The mark's series, over all others: attached last.
    void AddMark();
    // How the bottom and left axes are labelled at most (once); a short or narrow plot gets fewer
    // labels, since Qt elides every label of an axis whose labels would touch.
    void SetTickPolicies(ui::TTickPolicy bottom, ui::TTickPolicy left);
    // The extent's two corners, for ui::ChartNavigation::SetData.
    QLineSeries* Extent() const { return extent_; }
    static QList<QPointF> Corners(double xMin, double xMax, double yMin, double yMax);
    // Leaves a series out of the legend.
    void Unlisted(QAbstractSeries* series);
    // Marks `point` (nullopt: nothing). With `reveal`, a zoomed chart moves it to the middle of
    // the plot, and up or down into view.
    void SetMark(std::optional<QPointF> point, bool reveal);
    // Pixels a bottom-axis unit takes now.
    double PixelsPerUnit() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawMark();
    void FitTicks();

    QValueAxis* bottom_ = nullptr;
    QValueAxis* left_ = nullptr;
    QLineSeries* extent_ = nullptr;
    QLineSeries* markLine_ = nullptr;
    QScatterSeries* markRing_ = nullptr;
    std::optional<QPointF> mark_;
    std::optional<QPointF> pressedAt_;
    ui::TTickPolicy bottomTicks_;
    ui::TTickPolicy leftTicks_;
    int shownBottomTicks_ = 0;
    int shownLeftTicks_ = 0;
};
