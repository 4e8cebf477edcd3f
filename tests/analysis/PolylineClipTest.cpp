#include "ui/PolylineClip.h"

#include <QLineF>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Distance from `p` to the nearest segment of `line`.
double Distance(const QList<QPointF>& line, QPointF p)
{
    double best = INFINITY;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i];
        const QPointF d = line[i + 1] - a;
        const double len2 = QPointF::dotProduct(d, d);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, QLineF(a + d * t, p).length());
    }
    return best;
}

// Points along a polyline's segments.
std::vector<QPointF> Samples(const QList<QPointF>& line)
{
    std::vector<QPointF> samples;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        for (int k = 0; k <= 40; ++k) {
            samples.push_back(line[i] + (line[i + 1] - line[i]) * (k / 40.0));
        }
    }
    return samples;
}

TEST(PolylineClip, KeepsWhatLiesInsideAndJoinsThePiecesOutOfSight)
{
    const QRectF area(0, 0, 3, 3);
    const QList<QPointF> inside{{0.5, 0.5}, {1, 2}, {2.5, 1}};
    EXPECT_EQ(ui::ClipPolyline(inside, area), inside);
    EXPECT_TRUE(ui::ClipPolyline({{-5, -5}, {-4, 9}}, area).isEmpty());
    EXPECT_EQ(ui::ClipPolyline({{1, 1}}, area), QList<QPointF>{QPointF(1, 1)});

    // Values near the ends of the doubles, whose differences overflow: a few finite points.
    const QRectF wide(-1, -3e300, 4, 6e300);
    const QList<QPointF> extreme =
        ui::ClipPolyline({{0, -1.5e308}, {1, 1.5e308}, {2, -1.5e308}, {3, INFINITY}, {2, 0}}, wide);
    EXPECT_GE(extreme.size(), 4);
    EXPECT_LE(extreme.size(), 12);
    for (const QPointF& p : extreme) {
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && p.y() >= -3e300 && p.y() <= 3e300)
            << p.x() << " " << p.y();
    }

    // Random polylines far larger than the area: within the middle third (what a chart shows) the
    // clipped line covers exactly what the original does, and everything drawn lies in the area.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
    std::uniform_real_distribution<double> near(-2, 5);
    const QRectF shown(1, 1, 1, 1);
    for (int round = 0; round < 300; ++round) {
        QList<QPointF> line;
        for (int i = 0; i < 12; ++i) {
            line.append(round % 2 == 0 ? QPointF(coordinate(random), coordinate(random))
                                       : QPointF(near(random), near(random)));
        }
        const QList<QPointF> clipped = ui::ClipPolyline(line, area);
        for (const QPointF& p : clipped) {
            ASSERT_TRUE(p.x() >= -1e-9 && p.x() <= 3 + 1e-9 && p.y() >= -1e-9 && p.y() <= 3 + 1e-9) << round;
        }
        for (const QPointF& p : Samples(line)) {
            if (shown.contains(p)) {
                ASSERT_LT(Distance(clipped, p), 1e-6) << "lost from the shown part, round " << round;
            }
        }
        for (const QPointF& p : Samples(clipped)) {
            if (shown.contains(p)) {
                ASSERT_LT(Distance(line, p), 1e-6) << "added to the shown part, round " << round;
            }
        }
    }
}

}  // namespace
