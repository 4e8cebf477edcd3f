#include "calc/window/TrackRecordChartView.h"

#include "ui/AxisTicks.h"
#include "ui/ChartNavigation.h"
#include "ui/SavePicture.h"

#include <QChart>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// A press and release this many pixels apart are a click; farther, a drag that pans.
constexpr double kClickSlop = 4;
// The room a label takes along its axis, with space between two: a line of text upright, a
// number like "-12000" or "1.23456" across.
constexpr double kPixelsPerLeftTick = 32;
constexpr double kPixelsPerBottomTick = 64;
const QColor kMarkColour("#212121");

}  // namespace

TTrackRecordChartView::TTrackRecordChartView(QWidget* parent, ui::DialogService& dialogs, const QString& title)
    : QChartView(new QChart, parent)
{
    QChart* plot = chart();
    plot->setAnimationOptions(QChart::NoAnimation);
    // Two charts share the window's height: little frame around either.
    plot->setMargins(QMargins(6, 4, 6, 2));
    plot->layout()->setContentsMargins(0, 0, 0, 0);
    plot->setBackgroundRoundness(0);
    plot->setTitle(title);
    plot->legend()->setAlignment(Qt::AlignBottom);
    plot->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    const auto axis = [plot](Qt::Alignment side, bool shown) {
        auto* a = new QValueAxis(plot);
        // Round steps: a step that suits the first range before the ticks follow it at all.
        a->setTickInterval(ui::TickStep(a->max() - a->min(), {}));
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(0);
        a->setVisible(shown);
        plot->addAxis(a, side);
        return a;
    };
    left_ = axis(Qt::AlignLeft, true);
    axis(Qt::AlignRight, false);
    axis(Qt::AlignTop, false);
    bottom_ = axis(Qt::AlignBottom, true);
    extent_ = new QLineSeries(plot);
    extent_->setName("extent");
    Attach(extent_);
    extent_->setVisible(false);
    Unlisted(extent_);
    setRenderHint(QPainter::Antialiasing);
    ui::AddChartPictureActions(this, parent != nullptr ? parent : this, dialogs, [this] { return grab(); });
}

void TTrackRecordChartView::Attach(QAbstractSeries* series)
{
    chart()->addSeries(series);
    series->attachAxis(bottom_);
    series->attachAxis(left_);
}

void TTrackRecordChartView::Unlisted(QAbstractSeries* series)
{
    for (QLegendMarker* marker : chart()->legend()->markers(series)) {
        marker->setVisible(false);
    }
}

void TTrackRecordChartView::StartNavigation()
{
    Navigation = new ui::ChartNavigation(this);
    // Installed after the navigation's, so it sees a press before the navigation takes it.
    viewport()->installEventFilter(this);
    connect(left_, &QValueAxis::rangeChanged, this, [this] { DrawMark(); });
}

void TTrackRecordChartView::AddMark()
{
    markLine_ = new QLineSeries(chart());
    markLine_->setName("selected trade");
    markLine_->setPen(QPen(kMarkColour, 1.5, Qt::DashLine));
    markRing_ = new QScatterSeries(chart());
    markRing_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    markRing_->setMarkerSize(16);
    markRing_->setColor(Qt::transparent);
    markRing_->setBorderColor(kMarkColour);
    markRing_->setPen(QPen(kMarkColour, 2.5));
    Attach(markLine_);
    Attach(markRing_);
    Unlisted(markRing_);
}

QList<QPointF> TTrackRecordChartView::Corners(double xMin, double xMax, double yMin, double yMax)
{
    return {QPointF(xMin, yMin), QPointF(xMax, yMax)};
}

void TTrackRecordChartView::SetTickPolicies(ui::TTickPolicy bottom, ui::TTickPolicy left)
{
    bottomTicks_ = bottom;
    leftTicks_ = left;
    shownBottomTicks_ = shownLeftTicks_ = 0;
    FitTicks();
    connect(chart(), &QChart::plotAreaChanged, this, [this] { FitTicks(); });
}

void TTrackRecordChartView::FitTicks()
{
    const QRectF plot = chart()->plotArea();
    const auto fit = [](double pixels, double each, int most) {
        return pixels > 0 ? std::clamp(static_cast<int>(pixels / each), 2, most) : most;
    };
    const int bottom = fit(plot.width(), kPixelsPerBottomTick, bottomTicks_.Wanted);
    const int left = fit(plot.height(), kPixelsPerLeftTick, leftTicks_.Wanted);
    // Only on a change: a new policy relabels the axis, which may move the plot's edges again.
    if (bottom != shownBottomTicks_) {
        shownBottomTicks_ = bottom;
        ui::TTickPolicy policy = bottomTicks_;
        policy.Wanted = bottom;
        Navigation->SetTickPolicy(ui::ChartNavigation::Bottom, policy);
    }
    if (left != shownLeftTicks_) {
        shownLeftTicks_ = left;
        ui::TTickPolicy policy = leftTicks_;
        policy.Wanted = left;
        Navigation->SetTickPolicy(ui::ChartNavigation::Left, policy);
    }
}

double TTrackRecordChartView::PixelsPerUnit() const
{
    const double span = bottom_->max() - bottom_->min();
    return span > 0 ? chart()->plotArea().width() / span : 0;
}

void TTrackRecordChartView::SetMark(std::optional<QPointF> point, bool reveal)
{
    mark_ = point;
    if (mark_ && reveal) {
        // A chart that shows all of its data shows the mark already; a zoomed one is moved to it.
        if (!Navigation->Automatic(ui::ChartNavigation::Bottom)) {
            const double span = bottom_->max() - bottom_->min();
            Navigation->PanHorizontal(100 * (mark_->x() - (bottom_->min() + bottom_->max()) / 2) / span);
        }
        if (mark_->y() < left_->min() || mark_->y() > left_->max()) {
            const double span = left_->max() - left_->min();
            Navigation->PanVertical(100 * (mark_->y() - (left_->min() + left_->max()) / 2) / span);
        }
    }
    DrawMark();
}

void TTrackRecordChartView::DrawMark()
{
    if (markLine_ == nullptr) {
        return;
    }
    if (!mark_) {
        markLine_->clear();
        markRing_->clear();
        return;
    }
    // From the bottom of the plot to its top, whatever the zoom: never a line far beyond it.
    markLine_->replace({QPointF(mark_->x(), left_->min()), QPointF(mark_->x(), left_->max())});
    markRing_->replace({*mark_});
}

bool TTrackRecordChartView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            pressedAt_ = mouse->button() == Qt::LeftButton ? std::optional(mouse->position()) : std::nullopt;
        } else if (event->type() == QEvent::MouseButtonRelease && pressedAt_) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF from = *pressedAt_;
            pressedAt_.reset();
            if (mouse->button() == Qt::LeftButton && (mouse->position() - from).manhattanLength() <= kClickSlop) {
                if (const std::optional<QPointF> value = Navigation->ValueAt(mouse->position())) {
                    emit plotClicked(*value, mouse->position());
                }
            }
        }
    }
    return QChartView::eventFilter(watched, event);
}
