// The calculation window's two price charts, and its signal log.

#include "calc/SignalLog.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "ui/PaintBox.h"

#include <QPainter>

// Draws the series as a polyline from calc::ChartPolyline and then the badge. It passes the y just
// below the badge, which sits 5 px from the top, along with the box's size and whether this is the
// short-term chart.
void TfrmNeuralNetExtend::PaintSeries(QPainter& canvas, QWidget* box, const WavUtils::TVector& series,
                                      const QPixmap& badge, bool shortTerm)
{
    const int badgeBottom = 5 + static_cast<int>(badge.deviceIndependentSize().height());
    const auto points = calc::ChartPolyline(series.values(), box->width(), box->height(), shortTerm, badgeBottom);
    QPen pen(QColor(0, 0, 255), 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Each segment runs from the point before to point i and takes the colour of point i's kind,
    // so the loop starts at 1. A Start point begins a new run, so nothing joins it to the point
    // before.
    for (std::size_t i = 1; i < points.size(); ++i) {
        switch (points[i].Kind) {
        case calc::TChartSegment::Start:
            continue;  // a gap where a price could not be drawn
        case calc::TChartSegment::Falling:
            pen.setColor(QColor(48, 136, 237));
            break;
        case calc::TChartSegment::Predicted:
            pen.setColor(QColor(255, 0, 0));
            break;
        // Any other kind of segment is drawn green.
        default:
            pen.setColor(QColor(94, 175, 46));
            break;
        }
        canvas.setPen(pen);
        canvas.drawLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    }
    // Drawn after the lines, so the badge lies over them, 100 px in from the right edge.
    canvas.drawPixmap(box->width() - 100, 5, badge);
}

void TfrmNeuralNetExtend::PaintBox1Paint(QPainter& canvas)
{
    PaintSeries(canvas, PaintBox1, Model.ShortSeries, Image7, true);
}

void TfrmNeuralNetExtend::PaintBox2Paint(QPainter& canvas)
{
    PaintSeries(canvas, PaintBox2, Model.LongSeries, Image8, false);
}

void TfrmNeuralNetExtend::WriteSignalLog(const std::string& fileName)
{
    // Writes the short-term section first and the long-term one second.
    calc::SaveSignalLog(fileName, Model.LogSection(calc::TTerm::Short), Model.LogSection(calc::TTerm::Long));
}
