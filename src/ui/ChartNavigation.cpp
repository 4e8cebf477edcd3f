#include "ui/ChartNavigation.h"

#include "ui/PolylineClip.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QMouseEvent>
#include <QThread>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ui {

namespace {

bool Horizontal(ChartNavigation::Axis axis) { return axis == ChartNavigation::Top || axis == ChartNavigation::Bottom; }

Qt::Alignment SideOf(ChartNavigation::Axis axis)
{
    switch (axis) {
    case ChartNavigation::Left:
        return Qt::AlignLeft;
    case ChartNavigation::Right:
        return Qt::AlignRight;
    case ChartNavigation::Top:
        return Qt::AlignTop;
    case ChartNavigation::Bottom:
        break;
    }
    return Qt::AlignBottom;
}

// A range the axis can show: finite, not empty, and not so narrow that doubles cannot tell its
// ends apart on screen.
bool Usable(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min)) {
        return false;
    }
    const double scale = std::max({1.0, std::abs(min), std::abs(max)});
    return max - min > scale * 1e-12;
}

// Wheel notches (120 units each) to a span factor: one notch in shows the middle 80 %, as Zoom In.
constexpr double kWheelNotchFactor = 0.8;
// More notches than this at once change nothing more: 0.8^200 is far past either limit.
constexpr double kMostNotches = 200;
// The share of the data's span left free on each side at the farthest zoom out.
constexpr double kZoomOutMargin = 0.1;
// The narrowest zoom in, in units of the axis's resolution.
constexpr double kFewestUnits = 4;
// The pause between the pictures of an animated zoom; the whole animation stays near 0.1 s.
constexpr int kAnimationStepMs = 18;

}  // namespace

ChartNavigation::ChartNavigation(QChartView* view)
    : QObject(view), view_(view), viewport_(view->viewport()), chart_(view->chart())
{
    for (int a = 0; a < kAxisCount; ++a) {
        const auto axis = static_cast<Axis>(a);
        for (QAbstractAxis* candidate : chart_->axes(Horizontal(axis) ? Qt::Horizontal : Qt::Vertical)) {
            if (candidate->alignment() == SideOf(axis)) {
                axes_[a] = qobject_cast<QValueAxis*>(candidate);
            }
        }
        if (axes_[a] == nullptr) {
            throw std::logic_error("ChartNavigation needs a value axis on each side of the chart");
        }
    }
    for (QAbstractSeries* series : chart_->series()) {
        if (auto* xy = qobject_cast<QXYSeries*>(series)) {
            lines_.push_back({xy, xy->points()});
            const auto changed = [this, xy] { DataChanged(xy); };
            connect(xy, &QXYSeries::pointAdded, this, changed);
            connect(xy, &QXYSeries::pointRemoved, this, changed);
            connect(xy, &QXYSeries::pointReplaced, this, changed);
            connect(xy, &QXYSeries::pointsReplaced, this, changed);
            connect(xy, &QXYSeries::pointsRemoved, this, changed);
        }
    }
    viewport_->installEventFilter(this);
    viewport_->setMouseTracking(true);
    Rescale();
}

std::pair<double, double> ChartNavigation::DataRange(Axis axis) const
{
    double min = std::numeric_limits<double>::infinity();
    double max = -min;
    for (const Line& line : lines_) {
        for (const QPointF& p : line.Data) {
            const double v = Horizontal(axis) ? p.x() : p.y();
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
    if (min > max) {
        return {0.0, 1.0};  // no data
    }
    if (!std::isfinite(max - min)) {
        // Values near the ends of the doubles: a span the axis can still divide into steps.
        constexpr double kWidest = 1e300;
        return {std::max(min, -kWidest), std::min(max, kWidest)};
    }
    if (!Usable(min, max)) {
        // One value, or values too close for doubles to step between: a little around them.
        const double centre = min / 2 + max / 2;
        const double half = centre != 0 ? std::abs(centre) * 0.01 : 1.0;
        return {centre - half, centre + half};
    }
    return {min, max};
}

void ChartNavigation::SetTickPolicy(Axis axis, TTickPolicy policy)
{
    ticks_[axis] = policy;
    limits_[axis] = LimitsOf(axis);
    SetAxisRange(axes_[axis], states_[axis].Min, states_[axis].Max, policy);
}

std::size_t ChartNavigation::LineOf(const QXYSeries* series) const
{
    return static_cast<std::size_t>(
        std::find_if(lines_.begin(), lines_.end(), [series](const Line& l) { return l.Series == series; }) -
        lines_.begin());
}

QList<QPointF> ChartNavigation::Data(const QXYSeries* series) const
{
    const std::size_t i = LineOf(series);
    return i < lines_.size() ? lines_[i].Data : QList<QPointF>{};
}

void ChartNavigation::Apply(Axis axis, double min, double max)
{
    states_[axis].Min = min;
    states_[axis].Max = max;
    SetAxisRange(axes_[axis], min, max, ticks_[axis]);
}

void ChartNavigation::SetData(QXYSeries* series, const QList<QPointF>& points) { SetData({{series, points}}); }

void ChartNavigation::SetData(const std::vector<std::pair<QXYSeries*, QList<QPointF>>>& lines)
{
    for (const auto& [series, points] : lines) {
        if (const std::size_t i = LineOf(series); i < lines_.size()) {
            lines_[i].Data = points;
        }
        showing_ = true;
        series->replace(points);
        showing_ = false;
    }
    Rescale();
}

void ChartNavigation::DataChanged(QXYSeries* series)
{
    // Windows give points through SetData; this takes changes made to a series directly, which
    // are whole data only while the series draws all of its points.
    if (showing_) {
        return;
    }
    if (const std::size_t i = LineOf(series); i < lines_.size()) {
        lines_[i].Data = series->points();
    }
    Rescale();
}

void ChartNavigation::ShowVisibleData()
{
    // A border one visible span wide on every side: lines reach at most that far off the plot
    // area, and the joins along the border stay out of sight whatever the pen.
    const AxisState& x = states_[Bottom];
    const AxisState& y = states_[Left];
    const double w = x.Max - x.Min;
    const double h = y.Max - y.Min;
    const QRectF area(x.Min - w, y.Min - h, 3 * w, 3 * h);
    const bool clippable = std::isfinite(area.left()) && std::isfinite(area.right()) && std::isfinite(area.top()) &&
                           std::isfinite(area.bottom());
    for (const Line& line : lines_) {
        const bool inside = !clippable || std::all_of(line.Data.begin(), line.Data.end(),
                                                      [&area](const QPointF& p) { return area.contains(p); });
        const QList<QPointF> shown = inside ? line.Data : ClipPolyline(line.Data, area);
        if (shown != line.Series->points()) {
            showing_ = true;
            line.Series->replace(shown);
            showing_ = false;
        }
    }
}

ChartNavigation::Limits ChartNavigation::LimitsOf(Axis axis) const
{
    const auto [lo, hi] = DataRange(axis);
    const double span = hi - lo;
    const double resolution = ticks_[axis].Resolution;
    const double scale = std::max({1.0, std::abs(lo), std::abs(hi)});
    // Never so narrow that doubles cannot step between ticks; never wider than the data allow.
    const double fewest = resolution > 0 ? std::min(kFewestUnits * resolution, span / 10) : span * 1e-6;
    return {lo - span * kZoomOutMargin, hi + span * kZoomOutMargin, std::max(fewest, scale * 2e-12)};
}

std::pair<double, double> ChartNavigation::Bounded(Axis axis, double lo, double hi, double fraction, double span) const
{
    const Limits& limits = limits_[axis];
    if (!(span < limits.Hi - limits.Lo)) {
        return {limits.Lo, limits.Hi};
    }
    if (span < limits.MinSpan) {
        if (hi - lo <= limits.MinSpan * (1 + 1e-9)) {
            return {lo, hi};  // there already: not even a rounding's worth of movement
        }
        span = limits.MinSpan;
    }
    const double at = lo + (hi - lo) * fraction;
    const double newLo = at - span * fraction;
    if (!Usable(newLo, newLo + span)) {
        return {lo, hi};  // too narrow or too wide for the doubles: the range stays
    }
    return {newLo, newLo + span};
}

void ChartNavigation::Rescale()
{
    for (int a = 0; a < kAxisCount; ++a) {
        const auto axis = static_cast<Axis>(a);
        limits_[a] = LimitsOf(axis);
        if (states_[a].Automatic) {
            const auto [min, max] = DataRange(axis);
            Apply(axis, min, max);
        }
    }
    ShowVisibleData();
}

void ChartNavigation::Repaint(bool now)
{
    if (now && view_->isVisible()) {
        // The axes' labels are laid out on a posted request; the picture must show them too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        viewport_->repaint();
    } else {
        viewport_->update();
    }
}

void ChartNavigation::RememberBeforeZoom()
{
    if (!zoomedSinceRestore_) {
        remembered_ = states_;
        zoomedSinceRestore_ = true;
    }
}

void ChartNavigation::ZoomByPercent(double percent)
{
    States target = states_;
    for (int a = 0; a < kAxisCount; ++a) {
        const double lo = states_[a].Min;
        const double hi = states_[a].Max;
        const double span = (hi - lo) * (1 - 2 * (percent - 100) * 0.01);
        const auto [newLo, newHi] = Bounded(static_cast<Axis>(a), lo, hi, 0.5, span);
        target[a] = {false, newLo, newHi};
    }
    if (target == states_) {
        return;  // at a limit already
    }
    RememberBeforeZoom();
    const States from = states_;
    const int steps = view_->isVisible() ? animationSteps_ : 0;
    for (int step = 1; step < steps; ++step) {
        QElapsedTimer shown;
        shown.start();
        const double f = static_cast<double>(step) / steps;
        for (int a = 0; a < kAxisCount; ++a) {
            Apply(static_cast<Axis>(a), from[a].Min + (target[a].Min - from[a].Min) * f,
                  from[a].Max + (target[a].Max - from[a].Max) * f);
        }
        ShowVisibleData();
        Repaint(true);
        if (const qint64 left = kAnimationStepMs - shown.elapsed(); left > 0) {
            QThread::msleep(static_cast<unsigned long>(left));
        }
    }
    for (int a = 0; a < kAxisCount; ++a) {
        states_[a].Automatic = false;
        Apply(static_cast<Axis>(a), target[a].Min, target[a].Max);
    }
    ShowVisibleData();
    Repaint(false);
}

void ChartNavigation::RestoreZoom()
{
    pendingNotches_ = 0;  // notches still waiting would undo the restore
    if (zoomedSinceRestore_) {
        zoomedSinceRestore_ = false;
        states_ = remembered_;
        for (int a = 0; a < kAxisCount; ++a) {
            Apply(static_cast<Axis>(a), states_[a].Min, states_[a].Max);
        }
        Rescale();
    }
    Repaint(false);
}

void ChartNavigation::ShiftAxisRange(Axis axis, double percent)
{
    const double lo = states_[axis].Min;
    const double hi = states_[axis].Max;
    const double by = (hi - lo) * percent / 100;
    states_[axis].Automatic = false;
    if (Usable(lo + by, hi + by)) {
        Apply(axis, lo + by, hi + by);
    }
    ShowVisibleData();
    Repaint(false);
}

void ChartNavigation::PanHorizontal(double percent)
{
    ShiftAxisRange(Top, percent);
    ShiftAxisRange(Bottom, percent);
}

void ChartNavigation::PanVertical(double percent)
{
    ShiftAxisRange(Left, percent);
    ShiftAxisRange(Right, percent);
}

QPointF ChartNavigation::PlotFraction(QPointF viewPos) const
{
    const QRectF plot = chart_->plotArea();
    const QPointF at = chart_->mapFromScene(view_->viewportTransform().inverted().map(viewPos));
    if (plot.width() <= 0 || plot.height() <= 0) {
        return {0.5, 0.5};
    }
    return {(at.x() - plot.left()) / plot.width(), (plot.bottom() - at.y()) / plot.height()};
}

bool ChartNavigation::InPlotArea(QPointF viewPos) const
{
    const QPointF f = PlotFraction(viewPos);
    return f.x() >= 0 && f.x() <= 1 && f.y() >= 0 && f.y() <= 1;
}

std::optional<QPointF> ChartNavigation::ValueAt(QPointF viewPos) const
{
    if (!InPlotArea(viewPos)) {
        return std::nullopt;
    }
    const QPointF f = PlotFraction(viewPos);
    const AxisState& x = states_[Bottom];
    const AxisState& y = states_[Left];
    return QPointF(x.Min + (x.Max - x.Min) * f.x(), y.Min + (y.Max - y.Min) * f.y());
}

void ChartNavigation::ZoomAround(QPointF viewPos, double spanFactor)
{
    if (!(spanFactor > 0) || !std::isfinite(spanFactor)) {
        return;
    }
    const QPointF f = PlotFraction(viewPos);
    States target = states_;
    for (int a = 0; a < kAxisCount; ++a) {
        const auto axis = static_cast<Axis>(a);
        const double lo = states_[a].Min;
        const double hi = states_[a].Max;
        const auto [newLo, newHi] = Bounded(axis, lo, hi, Horizontal(axis) ? f.x() : f.y(), (hi - lo) * spanFactor);
        target[a] = {false, newLo, newHi};
    }
    if (target == states_) {
        return;
    }
    RememberBeforeZoom();
    for (int a = 0; a < kAxisCount; ++a) {
        states_[a].Automatic = false;
        Apply(static_cast<Axis>(a), target[a].Min, target[a].Max);
    }
    ShowVisibleData();
    Repaint(false);
}

void ChartNavigation::ApplyPendingWheel()
{
    wheelQueued_ = false;
    const double notches = std::clamp(pendingNotches_, -kMostNotches, kMostNotches);
    pendingNotches_ = 0;
    if (notches != 0) {
        ZoomAround(pendingWheelAt_, std::pow(kWheelNotchFactor, notches));
    }
}

void ChartNavigation::DragBy(QPointF viewDelta)
{
    const QRectF plot = chart_->plotArea();
    if (plot.width() <= 0 || plot.height() <= 0) {
        return;
    }
    for (int a = 0; a < kAxisCount; ++a) {
        const auto axis = static_cast<Axis>(a);
        // Dragging right shows what lies to the left: the range moves against the pointer.
        const double share = Horizontal(axis) ? -viewDelta.x() / plot.width() : viewDelta.y() / plot.height();
        if (share != 0) {
            ShiftAxisRange(axis, share * 100);
        }
    }
}

bool ChartNavigation::eventFilter(QObject* watched, QEvent* event)
{
    // Compared with the stored viewport: while the view is destroyed it is no longer a view.
    if (watched != viewport_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPointF at = wheel->position();
        const int delta = wheel->angleDelta().y();
        if (delta == 0 || !InPlotArea(at)) {
            return true;  // the view itself would scroll
        }
        // The first notch zooms at once; those that come before the chart has drawn wait and
        // zoom together, so a burst costs one zoom, not one for each notch.
        pendingNotches_ += delta / 120.0;
        pendingWheelAt_ = at;
        if (!wheelQueued_) {
            ApplyPendingWheel();
            wheelQueued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { ApplyPendingWheel(); }, Qt::QueuedConnection);
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && InPlotArea(mouse->position())) {
            dragging_ = true;
            dragFrom_ = mouse->position();
            viewport_->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_) {
            DragBy(mouse->position() - dragFrom_);
            dragFrom_ = mouse->position();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = false;
            viewport_->unsetCursor();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            RestoreZoom();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
