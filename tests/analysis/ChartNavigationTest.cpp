// The navigation of both chart windows, driven through the support-and-resistance window's
// pictures and the mouse; prices 10..19 at positions 0..9 fill the chart.
#include "ChartWindowTest.h"
#include "TickProbe.h"
#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSupportLines.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using Axis = ui::ChartNavigation::Axis;

class ChartNavigation : public ChartWindowTest {
protected:
    ChartNavigation() : window_(dialogs, nullptr, Source()) { window_.RefillSeries1(Ten()); }

    QValueAxis* At(Axis axis) { return window_.Navigation->AxisAt(axis); }
    bool Automatic(Axis axis) { return window_.Navigation->Automatic(axis); }
    // Horizontal axes (top and bottom) and vertical ones (left and right) share their ranges.
    void ExpectRanges(double xlo, double xhi, double ylo, double yhi)
    {
        EXPECT_RANGE(At(Axis::Bottom), xlo, xhi);
        EXPECT_RANGE(At(Axis::Top), xlo, xhi);
        EXPECT_RANGE(At(Axis::Left), ylo, yhi);
        EXPECT_RANGE(At(Axis::Right), ylo, yhi);
    }
    void ExpectSelfScaling(bool horizontal, bool vertical)
    {
        EXPECT_EQ(Automatic(Axis::Bottom), horizontal);
        EXPECT_EQ(Automatic(Axis::Top), horizontal);
        EXPECT_EQ(Automatic(Axis::Left), vertical);
        EXPECT_EQ(Automatic(Axis::Right), vertical);
    }
    // A point of the plot area as a view position, `fx` across from the left, `fy` up from the bottom.
    QPointF InPlot(double fx, double fy)
    {
        const QRectF plot = window_.Chart()->plotArea();
        return window_.Chart1->viewportTransform().map(
            window_.Chart()->mapToScene(QPointF(plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height())));
    }
    void Show()
    {
        window_.show();
        QTest::qWait(20);
    }
    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, at, window_.Chart1->viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(window_.Chart1->viewport(), &event);
    }

    // The price labels as the chart shows them, top to bottom.
    QStringList LeftLabels()
    {
        QApplication::processEvents();
        const QRectF plot = window_.Chart()->mapRectToScene(window_.Chart()->plotArea());
        QList<QGraphicsTextItem*> texts;
        for (QGraphicsItem* item : window_.Chart()->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text != nullptr && text->isVisible() && !text->toPlainText().isEmpty() &&
                text->sceneBoundingRect().right() <= plot.left() + 1) {
                texts << text;
            }
        }
        std::sort(texts.begin(), texts.end(), [](const QGraphicsTextItem* a, const QGraphicsTextItem* b) {
            return a->scenePos().y() < b->scenePos().y();
        });
        QStringList labels;
        for (const QGraphicsTextItem* text : texts) {
            labels << text->toPlainText();
        }
        return labels;
    }
    // Notches in (positive) or out, sent faster than the chart draws; then the chart is free again.
    void Wheel(QPointF at, int notches, bool thenDraw = true)
    {
        for (int n = 0; n < std::abs(notches); ++n) {
            QWheelEvent event(at, window_.Chart1->viewport()->mapToGlobal(at), {}, QPoint(0, notches > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(window_.Chart1->viewport(), &event);
        }
        if (thenDraw) {
            QApplication::processEvents();
        }
    }
    double Span(Axis axis) { return At(axis)->max() - At(axis)->min(); }

    TFrmSupportLines window_;
};

TEST_F(ChartNavigation, AxesScaleThemselvesToTheData)
{
    ExpectRanges(0, 9, 10, 19);
    ExpectSelfScaling(true, true);
    window_.RefillSeries1({5, 7});
    ExpectRanges(0, 1, 5, 7);
}

TEST_F(ChartNavigation, EachCommandMovesTheRangesByATenth)
{
    const struct {
        const char* picture;
        double xlo, xhi, ylo, yhi;
    } cases[] = {
        {"ZoomInImage", 0.9, 8.1, 10.9, 18.1}, {"ZoomOutImage", -0.9, 9.9, 9.1, 19.9},
        {"MoveLeftImage", 0.9, 9.9, 10, 19},   {"MoveRightImage", -0.9, 8.1, 10, 19},
        {"MoveUpImage", 0, 9, 9.1, 18.1},      {"MoveDownImage", 0, 9, 10.9, 19.9},
    };
    for (const auto& c : cases) {
        TFrmSupportLines fresh(dialogs, nullptr, Source());
        fresh.RefillSeries1(Ten());
        Click(Child<ui::PictureButton>(&fresh, c.picture));
        for (const auto& [axis, lo, hi] :
             {std::tuple{Axis::Bottom, c.xlo, c.xhi}, std::tuple{Axis::Top, c.xlo, c.xhi},
              std::tuple{Axis::Left, c.ylo, c.yhi}, std::tuple{Axis::Right, c.ylo, c.yhi}}) {
            EXPECT_NEAR(fresh.Navigation->AxisAt(axis)->min(), lo, 1e-9) << c.picture << " axis " << axis;
            EXPECT_NEAR(fresh.Navigation->AxisAt(axis)->max(), hi, 1e-9) << c.picture << " axis " << axis;
        }
    }
}

TEST_F(ChartNavigation, RestoreUndoesZoomsButNotAPanBeforeThem)
{
    // Move left, then Original zoom: the move stays.
    Click(window_.MoveLeftImage);
    Click(window_.OriginalZoomImage);
    ExpectRanges(0.9, 9.9, 10, 19);
    ExpectSelfScaling(false, true);

    // Move left, Zoom In, Original zoom: back to the moved ranges, which stay fixed.
    window_.RefillSeries1(Ten());
    Click(window_.ZoomInImage);
    ExpectRanges(1.8, 9.0, 10.9, 18.1);
    ExpectSelfScaling(false, false);
    window_.RefillSeries1(Ten(20));  // new data while zoomed moves nothing
    ExpectRanges(1.8, 9.0, 10.9, 18.1);
    Click(window_.OriginalZoomImage);
    ExpectRanges(0.9, 9.9, 20, 29);
    ExpectSelfScaling(false, true);
}

TEST_F(ChartNavigation, RestoreAfterZoomThenMoveReturnsToSelfScaling)
{
    Click(window_.ZoomInImage);
    Click(window_.ZoomInImage);  // the ranges before the first zoom are the ones kept
    Click(window_.MoveLeftImage);
    Click(window_.MoveUpImage);
    Click(window_.OriginalZoomImage);
    ExpectRanges(0, 9, 10, 19);
    ExpectSelfScaling(true, true);
    window_.RefillSeries1({1, 2, 3, 4});
    ExpectRanges(0, 3, 1, 4);
}

TEST_F(ChartNavigation, RangesLastAcrossClosingAndShowingAgain)
{
    OpenCalculation(Ten());
    Click(window_.MoveRightImage);
    Click(window_.ExitImage);
    window_.FormShow();  // only a restore, and no zoom happened
    ExpectRanges(-0.9, 8.1, 10, 19);
    Click(window_.ZoomOutImage);
    window_.FormShow();
    ExpectRanges(-0.9, 8.1, 10, 19);
}

TEST_F(ChartNavigation, AZoomOnScreenIsAnimatedToTheSameRanges)
{
    OpenCalculation(Ten());
    Show();
    Click(window_.ZoomInImage);
    ExpectRanges(0.9, 8.1, 10.9, 18.1);
    Click(window_.OriginalZoomImage);
    ExpectRanges(0, 9, 10, 19);
}

TEST_F(ChartNavigation, WheelZoomsAroundThePointerDragPansDoubleClickRestores)
{
    OpenCalculation(Ten());
    Show();
    // One notch in at a quarter of the way across and up: that point stays put, the spans shrink to 80 %.
    Wheel(InPlot(0.25, 0.25), 1);
    ExpectRanges(2.25 - 2.25 * 0.8, 2.25 + 6.75 * 0.8, 12.25 - 2.25 * 0.8, 12.25 + 6.75 * 0.8);

    // Dragging a quarter of the plot to the right and up shows what lies left and below.
    const double xspan = 9 * 0.8;
    const double yspan = 9 * 0.8;
    const double xlo = At(Axis::Bottom)->min();
    const double ylo = At(Axis::Left)->min();
    Send(QEvent::MouseButtonPress, InPlot(0.5, 0.5));
    Send(QEvent::MouseMove, InPlot(0.75, 0.75));
    Send(QEvent::MouseButtonRelease, InPlot(0.75, 0.75));
    EXPECT_NEAR(At(Axis::Bottom)->min(), xlo - xspan / 4, 1e-6);
    EXPECT_NEAR(At(Axis::Left)->min(), ylo - yspan / 4, 1e-6);

    Send(QEvent::MouseButtonDblClick, InPlot(0.5, 0.5));
    ExpectRanges(0, 9, 10, 19);
    ExpectSelfScaling(true, true);
}

// A thousand notches either way end at the limits: out, at the data with a tenth to spare on each
// side; in, at four units of the prices' last decimal and under one bar. Further notches and clicks
// change nothing there, the labels stay short, and a restore comes back at once.
TEST_F(ChartNavigation, ZoomStopsAtTheWholeDataAndAtAFewUnits)
{
    OpenCalculation(Ten());
    Show();
    for (const QPointF at : {InPlot(0.3, 0.6), InPlot(0.9, 0.05)}) {
        Wheel(at, -1000);
        ExpectRanges(-0.9, 9.9, 9.1, 19.9);
        Click(window_.ZoomOutImage);
        ExpectRanges(-0.9, 9.9, 9.1, 19.9);

        Wheel(at, 1000);
        EXPECT_NEAR(Span(Axis::Left), 4e-4, 1e-9);
        EXPECT_NEAR(Span(Axis::Right), 4e-4, 1e-9);
        EXPECT_NEAR(Span(Axis::Bottom), 0.9, 1e-9);
        const double lo = At(Axis::Left)->min();
        Click(window_.ZoomInImage);
        EXPECT_EQ(At(Axis::Left)->min(), lo);
        QStringList labels = LeftLabels();
        ASSERT_GE(labels.size(), 2);
        for (const QString& label : labels) {
            EXPECT_LE(label.size(), 12) << label.toStdString();
        }
        EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(' ').toStdString();

        Click(window_.OriginalZoomImage);
        ExpectRanges(0, 9, 10, 19);
    }
}

// Notches that come faster than the chart draws make one zoom: the first at once, the rest together
// when the chart is free, ending where as many single notches would. A restore drops any still
// waiting.
TEST_F(ChartNavigation, ABurstOfNotchesZoomsOnce)
{
    OpenCalculation(Ten());
    Show();
    const QPointF at = InPlot(0.5, 0.5);
    Wheel(at, 5, false);
    EXPECT_NEAR(Span(Axis::Bottom), 9 * 0.8, 1e-9);
    QApplication::processEvents();
    EXPECT_NEAR(Span(Axis::Bottom), 9 * std::pow(0.8, 5), 1e-9);
    EXPECT_NEAR(Span(Axis::Left), 9 * std::pow(0.8, 5), 1e-9);

    Wheel(at, -3, false);
    Click(window_.OriginalZoomImage);
    QApplication::processEvents();
    ExpectRanges(0, 9, 10, 19);
}

TEST_F(ChartNavigation, ReadoutShowsPositionAndPriceUnderThePointer)
{
    OpenCalculation(Ten(), 2);
    Show();
    dialogs.DialogScripts.push_back([](QDialog& dialog) { dialog.accept(); });
    Click(window_.BuildImage);  // lines over 0..49, prices with two decimals
    Send(QEvent::MouseMove, InPlot(10.2 / 49, 0.5), Qt::NoButton);
    ASSERT_TRUE(window_.PositionReadout->isVisible());
    const QString text = window_.PositionReadout->text();
    EXPECT_TRUE(QRegularExpression("^Position 10\nPrice \\d+\\.\\d\\d$").match(text).hasMatch()) << text.toStdString();
    Send(QEvent::MouseMove, QPointF(2, 2), Qt::NoButton);  // outside the plot area
    EXPECT_FALSE(window_.PositionReadout->isVisible());
}

TEST_F(ChartNavigation, MovingAverageWindowNavigatesItsOwnChart)
{
    OpenCalculation(Ten());
    TFrmMovingAverage ma(dialogs, nullptr, Source());
    ma.FormShow();
    QValueAxis* bottom = ma.Navigation->AxisAt(Axis::Bottom);
    EXPECT_RANGE(bottom, 0, 9);
    Click(ma.ZoomInImage);
    Click(ma.MoveLeftImage);
    EXPECT_RANGE(bottom, 0.9 + 0.72, 8.1 + 0.72);
    Click(ma.OriginalZoomImage);
    EXPECT_RANGE(bottom, 0, 9);
    EXPECT_RANGE(At(Axis::Bottom), 0, 9);  // the other window's chart is untouched
}

// Spans of 0.001 and of 10,000 after one another, through the refill of a hidden window, the
// buttons (animated on screen), a hundred wheel notches either way, drags, pans and restores: no
// axis may hold more than a few dozen ticks at any moment. With the step set after the range, a
// refill from the narrow prices to the wide ones laid out ten million ticks.
TEST_F(ChartNavigation, NoAxisEverHoldsMoreThanAFewDozenTicks)
{
    std::vector<double> narrow;
    std::vector<double> wide;
    for (int i = 0; i <= 10; ++i) {
        narrow.push_back(1.0 + 0.0001 * i);
        wide.push_back(1000.0 * i);
    }
    TickProbe probe(window_.Chart());
    int step = 0;
    const auto check = [&](const char* what) {
        ++step;
        ASSERT_LE(probe.Most, 40) << "after " << what << " (step " << step << ")";
    };
    for (const bool shown : {false, true}) {
        if (shown) {
            OpenCalculation(narrow);
            Show();
        }
        for (const auto* data : {&narrow, &wide, &narrow, &wide}) {
            const bool isWide = data == &wide;
            window_.RefillSeries1(*data);
            check("refill");
            Wheel(InPlot(0.3, 0.6), isWide ? 100 : -100);
            check("a hundred wheel notches");
            Click(window_.MoveLeftImage);
            Click(window_.MoveUpImage);
            Send(QEvent::MouseButtonPress, InPlot(0.5, 0.5));
            Send(QEvent::MouseMove, InPlot(0.9, 0.1));
            Send(QEvent::MouseButtonRelease, InPlot(0.9, 0.1));
            check("pans and a drag");
            window_.RefillSeries1(isWide ? narrow : wide);
            check("a refill while zoomed");
            Click(window_.OriginalZoomImage);
            check("Original zoom");
            // Each click on screen is animated: fewer of them there.
            for (int n = 0; n < (shown ? 6 : 60); ++n) {
                Click(isWide ? window_.ZoomOutImage : window_.ZoomInImage);
            }
            check("zoom clicks");
            Send(QEvent::MouseButtonDblClick, InPlot(0.5, 0.5));
            check("a double click");
        }
    }
    EXPECT_GT(probe.Most, 4) << "the probe saw the axes";
}

// Values that differ in their last bit, or that span more than a double holds: Qt steps from tick
// to tick by adding the step, which never ends when the step is below the values' rounding unit.
TEST_F(ChartNavigation, ValuesTooCloseOrTooFarApartStillGiveAFewTicks)
{
    TickProbe probe(window_.Chart());
    for (const std::vector<double>& prices : {std::vector<double>{1.33, std::nextafter(1.33, 2.0), 1.33},
                                              std::vector<double>{-1.5e308, 1.5e308}, std::vector<double>{1e-300}}) {
        window_.RefillSeries1(prices);
        for (const Axis axis : {Axis::Left, Axis::Right}) {
            const QValueAxis* a = At(axis);
            EXPECT_TRUE(std::isfinite(a->max() - a->min()) && a->max() > a->min()) << prices.front();
            EXPECT_GE(a->tickInterval(), 1e-12 * std::max({1.0, std::abs(a->min()), std::abs(a->max())}));
        }
        EXPECT_LE(probe.Most, 40) << prices.front();
    }
}

// Deep in a zoom the series draw only what lies near the visible ranges, so a repaint never
// rasterises lines millions of pixels long; the data stay whole and come back with a restore.
TEST_F(ChartNavigation, DeepZoomDrawsOnlyTheLinesNearTheVisibleRanges)
{
    // Nine prices at 1.33 (a level line, so that the pointer is on it wherever it lands) and a typo.
    std::vector<double> typo(9, 1.33);
    typo.push_back(13358);
    OpenCalculation(typo);
    window_.RefillSeries1(typo);
    const QList<QPointF> data = window_.Series1->points();
    Show();
    Wheel(InPlot(0.3, 0), 100);
    const double xlo = At(Axis::Bottom)->min();
    const double xhi = At(Axis::Bottom)->max();
    const double ylo = At(Axis::Left)->min();
    const double yhi = At(Axis::Left)->max();
    ASSERT_LT(yhi - ylo, 1e-3) << "zoomed deep";
    EXPECT_EQ(window_.Navigation->Data(window_.Series1), data);
    const QList<QPointF> drawn = window_.Series1->points();
    EXPECT_FALSE(drawn.isEmpty());
    for (const QPointF& p : drawn) {
        EXPECT_GE(p.x(), xlo - (xhi - xlo) * 1.0001);
        EXPECT_LE(p.x(), xhi + (xhi - xlo) * 1.0001);
        EXPECT_GE(p.y(), ylo - (yhi - ylo) * 1.0001);
        EXPECT_LE(p.y(), yhi + (yhi - ylo) * 1.0001);
    }
    QPixmap picture = window_.Chart1->grab();
    EXPECT_FALSE(picture.isNull());
    Click(window_.OriginalZoomImage);
    EXPECT_EQ(window_.Series1->points(), data);
}

// Prices around zero (a spread, a change) put a tick at zero, which Qt reaches by adding the step
// over and over; and deep in a zoom four decimals no longer tell the ticks apart.
TEST_F(ChartNavigation, PriceLabelsNeverReadMinusZeroAndGainDecimalsInAZoom)
{
    const std::vector<double> spread{-0.0031, 0.0012, 0.0027, -0.0007, 0.0004,
                                     -0.0019, 0.0021, 0.0009, -0.0013, 0.0016};
    OpenCalculation(spread);
    window_.RefillSeries1(spread);
    Show();
    const QRegularExpression minusZero("^-0\\.?0*$");
    const QRegularExpression fourDecimals("^-?\\d+\\.\\d{4}$");
    for (const QPointF at : {InPlot(0.5, 0.5), InPlot(0.3, 0.62), InPlot(0.7, 0.41)}) {
        for (int zoom = 0; zoom < 4; ++zoom) {
            const QStringList labels = LeftLabels();
            ASSERT_GE(labels.size(), 3);
            for (const QString& label : labels) {
                EXPECT_FALSE(minusZero.match(label).hasMatch()) << label.toStdString();
                EXPECT_TRUE(zoom > 0 || fourDecimals.match(label).hasMatch()) << label.toStdString();
            }
            for (int k = 1; k < labels.size(); ++k) {
                EXPECT_NE(labels[k - 1], labels[k]) << "zoom step " << zoom;
            }
            Wheel(at, 12);
        }
        Click(window_.OriginalZoomImage);
    }
}

}  // namespace
