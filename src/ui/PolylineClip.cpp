#include "ui/PolylineClip.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace ui {

namespace {

// The parameters 0..1 of the part of the segment p-q inside `area` (Liang-Barsky).
std::optional<std::pair<double, double>> ClipSegment(QPointF p, QPointF q, const QRectF& area)
{
    const double dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    double t0 = 0;
    double t1 = 1;
    const std::array<std::pair<double, double>, 4> edges{{
        {-dx, p.x() - area.left()},
        {dx, area.right() - p.x()},
        {-dy, p.y() - area.top()},
        {dy, area.bottom() - p.y()},
    }};
    for (const auto& [denominator, distance] : edges) {
        if (denominator == 0) {
            if (distance < 0) {
                return std::nullopt;  // parallel to this edge and outside it
            }
            continue;
        }
        const double t = distance / denominator;
        if (denominator < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return std::nullopt;
        }
    }
    return std::pair{t0, t1};
}

// Where a point of the border lies along it: 0..1 the top edge left to right, 1..2 the right edge,
// 2..3 the bottom edge right to left, 3..4 the left edge upwards.
double BorderPosition(QPointF p, const QRectF& a)
{
    const std::array<double, 4> distance{std::abs(p.y() - a.top()), std::abs(p.x() - a.right()),
                                         std::abs(p.y() - a.bottom()), std::abs(p.x() - a.left())};
    std::size_t edge = 0;
    for (std::size_t e = 1; e < distance.size(); ++e) {
        if (distance[e] < distance[edge]) {
            edge = e;
        }
    }
    const auto share = [](double v, double from, double to) { return to != from ? (v - from) / (to - from) : 0.0; };
    switch (edge) {
    case 0:
        return share(p.x(), a.left(), a.right());
    case 1:
        return 1 + share(p.y(), a.top(), a.bottom());
    case 2:
        return 2 + share(p.x(), a.right(), a.left());
    default:
        return 3 + share(p.y(), a.bottom(), a.top());
    }
}

// Appends the corners passed on the way along the border from `from` to `to`.
void FollowBorder(QList<QPointF>& out, QPointF from, QPointF to, const QRectF& a)
{
    const std::array<QPointF, 4> cornerAfter{a.topRight(), a.bottomRight(), a.bottomLeft(), a.topLeft()};
    const double start = BorderPosition(from, a);
    double end = BorderPosition(to, a);
    if (end < start) {
        end += 4;
    }
    for (int corner = static_cast<int>(std::floor(start)) + 1; corner <= end; ++corner) {
        out.append(cornerAfter[static_cast<std::size_t>((corner - 1) % 4)]);
    }
}

}  // namespace

QList<QPointF> ClipPolyline(const QList<QPointF>& line, const QRectF& area)
{
    QList<QPointF> out;
    if (line.size() == 1) {
        if (area.contains(line.front())) {
            out.append(line.front());
        }
        return out;
    }
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF p = line[i];
        const QPointF q = line[i + 1];
        const auto part = ClipSegment(p, q, area);
        if (!part) {
            continue;
        }
        // The ends themselves where the segment keeps them, so that a line that stays inside
        // continues exactly where it was.
        const QPointF a = part->first == 0 ? p : p + (q - p) * part->first;
        const QPointF b = part->second == 1 ? q : p + (q - p) * part->second;
        if (out.isEmpty()) {
            out.append(a);
        } else if (out.back() != a) {
            FollowBorder(out, out.back(), a, area);
            out.append(a);
        }
        out.append(b);
    }
    return out;
}

}  // namespace ui
