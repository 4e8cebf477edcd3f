#include "ui/PolylineClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace ui {

namespace {

// The parameters 0..1 of the part of the segment p-q inside `area` (Liang-Barsky). Worked out on
// halved coordinates, so that the differences of values near the ends of the doubles stay finite.
std::optional<std::pair<double, double>> ClipSegment(QPointF p, QPointF q, const QRectF& area)
{
    const double dx = q.x() / 2 - p.x() / 2;
    const double dy = q.y() / 2 - p.y() / 2;
    double t0 = 0;
    double t1 = 1;
    const std::array<std::pair<double, double>, 4> edges{{
        {-dx, p.x() / 2 - area.left() / 2},
        {dx, area.right() / 2 - p.x() / 2},
        {-dy, p.y() / 2 - area.top() / 2},
        {dy, area.bottom() / 2 - p.y() / 2},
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

// The point at `t` of the segment p-q, again without forming a difference that may overflow. It
// lies in `area`; the rounding of far-apart ends may put it a little outside, so it is held there.
QPointF At(QPointF p, QPointF q, double t, const QRectF& area)
{
    const double x = 2 * (p.x() / 2 + (q.x() / 2 - p.x() / 2) * t);
    const double y = 2 * (p.y() / 2 + (q.y() / 2 - p.y() / 2) * t);
    return {std::clamp(x, area.left(), area.right()), std::clamp(y, area.top(), area.bottom())};
}

bool Finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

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
    if (!std::isfinite(start) || !std::isfinite(end)) {
        return;
    }
    if (end < start) {
        end += 4;
    }
    // Less than once round: at most four corners.
    for (int corner = static_cast<int>(std::floor(start)) + 1; corner <= end && corner <= start + 4; ++corner) {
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
        const auto part = Finite(p) && Finite(q) ? ClipSegment(p, q, area) : std::nullopt;
        if (!part) {
            continue;
        }
        // The ends themselves where the segment keeps them, so that a line that stays inside
        // continues exactly where it was.
        const QPointF a = part->first == 0 ? p : At(p, q, part->first, area);
        const QPointF b = part->second == 1 ? q : At(p, q, part->second, area);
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
