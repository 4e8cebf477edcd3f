#include "calc/window/VisibleLine.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Before the chart is laid out its plot area is empty: a width the line looks right at anyway.
constexpr double kUnlaidWidth = 1000;

}  // namespace

TVisibleLine::TVisibleLine(QChart* chart, QLineSeries* series, QValueAxis* xAxis)
    : QObject(series), chart_(chart), series_(series), x_(xAxis)
{
    connect(x_, &QValueAxis::rangeChanged, this, [this] { Refresh(); });
    connect(chart_, &QChart::plotAreaChanged, this, [this] { Refresh(); });
}

void TVisibleLine::SetValues(std::vector<double> values)
{
    values_ = std::move(values);
    Refresh();
}

void TVisibleLine::Refresh()
{
    QList<QPointF> points;
    const double last = static_cast<double>(values_.size()) - 1;
    // One value beyond each side of the view, so that the line runs to the plot's edges.
    const double from = std::max(0.0, std::floor(x_->min()) - 1);
    const double to = std::min(last, std::ceil(x_->max()) + 1);
    if (values_.empty() || !(from <= to)) {
        series_->clear();
        return;
    }
    const auto lo = static_cast<std::size_t>(from);
    const auto hi = static_cast<std::size_t>(to);
    const double width = chart_->plotArea().width() > 1 ? chart_->plotArea().width() : kUnlaidWidth;
    const auto columns = static_cast<std::size_t>(std::ceil(width));
    const std::size_t count = hi - lo + 1;
    const auto point = [this](std::size_t k) { return QPointF(static_cast<double>(k), values_[k]); };
    if (count <= 2 * columns) {
        points.reserve(static_cast<qsizetype>(count));
        for (std::size_t k = lo; k <= hi; ++k) {
            points << point(k);
        }
    } else {
        // Buckets of a power of two values, counted from the first value rather than the view's
        // edge: a pan then moves the buckets with the line, and the line does not shimmer. The
        // ends of the part in view stay, so that the line runs to the plot's edges.
        std::size_t bucket = 1;
        while (bucket * columns < count) {
            bucket *= 2;
        }
        const std::size_t most = 2 * (count / bucket + 3);
        points.reserve(static_cast<qsizetype>(most));
        points << point(lo);
        for (std::size_t first = lo; first <= hi; first = first - first % bucket + bucket) {
            const std::size_t end = std::min(hi + 1, first - first % bucket + bucket);
            std::size_t low = first;
            std::size_t high = first;
            for (std::size_t k = first; k < end; ++k) {
                low = values_[k] < values_[low] ? k : low;
                high = values_[k] > values_[high] ? k : high;
            }
            for (const std::size_t k : {std::min(low, high), std::max(low, high)}) {
                if (points.back().x() != static_cast<double>(k)) {
                    points << point(k);
                }
            }
        }
        if (points.back().x() != static_cast<double>(hi)) {
            points << point(hi);
        }
    }
    series_->replace(points);
}
