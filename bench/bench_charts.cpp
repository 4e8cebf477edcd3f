// A burst of wheel notches on the moving-average chart (offscreen), sent at once as a fast wheel
// delivers them, then a click on Original Zoom: how long until the chart shows its whole data
// again (restore_ms). Against the same notches given one at a time, each drawn before the next,
// which is what every notch cost before a burst zoomed once.

#include "analysis/window/TFrmMovingAverage.h"
#include "ui/Application.h"
#include "ui/ChartNavigation.h"
#include "ui/PictureButton.h"
#include "ui/QtDialogService.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

std::optional<analysis::TCalculationView> History()
{
    std::vector<double> prices;
    for (int i = 0; i < 500; ++i) {
        prices.push_back(std::round((1.2 + 0.0004 * i + 0.0015 * std::sin(i / 3.0)) * 1e4) / 1e4);
    }
    return analysis::TCalculationView{4, false, prices};
}

void PostWheel(QWidget* viewport, int notches)
{
    const QPointF at(viewport->width() * 0.4, viewport->height() * 0.5);
    for (int n = 0; n < std::abs(notches); ++n) {
        QCoreApplication::postEvent(viewport, new QWheelEvent(at, viewport->mapToGlobal(at), {},
                                                              QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                                                              Qt::NoModifier, Qt::NoScrollPhase, false));
    }
}

void PostClick(QWidget* picture)
{
    const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            picture, new QMouseEvent(type, at, picture->mapToGlobal(at), Qt::LeftButton,
                                     type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
}

// Serves the event loop until the bottom axis shows [lo, hi] again; the milliseconds that took, or
// a negative number after a minute without.
double UntilRestored(const QValueAxis* axis, double lo, double hi, const QElapsedTimer& clock)
{
    while (axis->min() != lo || axis->max() != hi) {
        if (clock.elapsed() > 60000) {
            return -1;
        }
        QCoreApplication::processEvents();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void Measure(benchmark::State& state, bool oneByOne)
{
    const int notches = static_cast<int>(state.range(0)) * (state.range(1) != 0 ? 1 : -1);
    ui::QtDialogService dialogs;
    TFrmMovingAverage window(dialogs, nullptr, History);
    window.resize(900, 640);
    window.FormShow();
    window.show();
    QCoreApplication::processEvents();
    QWidget* viewport = window.Chart1->viewport();
    const QValueAxis* bottom = window.Navigation->AxisAt(ui::ChartNavigation::Axis::Bottom);
    const double lo = bottom->min();
    const double hi = bottom->max();
    double restoreMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (oneByOne) {
            for (int n = 0; n < std::abs(notches); ++n) {
                PostWheel(viewport, notches > 0 ? 1 : -1);
                QCoreApplication::processEvents();
                window.Chart1->repaint();
            }
        } else {
            PostWheel(viewport, notches);
        }
        PostClick(window.OriginalZoomImage);
        restoreMs = UntilRestored(bottom, lo, hi, clock);
        if (restoreMs < 0) {
            state.SkipWithError("the chart was not restored within a minute");
            break;
        }
    }
    state.counters["restore_ms"] = restoreMs;
}

void BM_WheelBurstThenRestore(benchmark::State& state) { Measure(state, false); }
void BM_WheelNotchesDrawnOneByOne(benchmark::State& state) { Measure(state, true); }

// {notches, in (1) or out (0)}
BENCHMARK(BM_WheelBurstThenRestore)->Args({1000, 0})->Args({1000, 1})->Args({300, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelNotchesDrawnOneByOne)->Args({1000, 0})->Args({300, 0})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::QtDialogService dialogs;
    ui::Application application(argc, argv, dialogs);
    ui::InitArtworkResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
