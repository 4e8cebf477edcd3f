// A whole Calculate through the calculation window (offscreen), against the same two teachings
// through the engine alone, one after the other. BM_Calculate also reports the longest time the
// window's event loop went unserved (max_gap_ms), measured by a 1 ms timer that runs during the
// Calculate, while the window's workers teach.

#include "calc/SignalNetwork.h"
#include "calc/SignalPipeline.h"
#include "calc/window/TFrmTrackRecord.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "neural/NeuralNetExtended.h"
#include "runtime/AppPaths.h"
#include "runtime/Convert.h"
#include "support/ScriptedDialogService.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

namespace {

// The benchmarks' files go in a temporary folder made by main.
rt::TAppPaths benchPaths;

// Prices as the window holds them: five decimals.
std::vector<double> Prices(int count, double start)
{
    std::vector<double> prices;
    for (int i = 0; i < count; ++i) {
        prices.push_back(std::round((start + 0.0004 * i + 0.0015 * std::sin(i / 3.0)) * 1e5) / 1e5);
    }
    return prices;
}

const std::vector<double> kShort = Prices(10, 1.3300);
const std::vector<double> kLong = Prices(50, 1.3100);

// The long term of a Calculate from a loaded history of fifty prices.
calc::TSignalInput LongInput()
{
    return calc::LongTermInput(kLong, {kLong[46], kLong[47], kLong[48], kLong[49]}, kLong[49], 30, 30, 100000);
}

// Measures the longest the window's event loop goes unserved: a 1 ms timer on its thread notes
// the gaps between its ticks, and the stretch from the last tick to Stop counts too.
class TGapProbe {
public:
    explicit TGapProbe(std::function<void(qint64 nsecs)> onTick = {}) : onTick_(std::move(onTick))
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            maxGap_ = std::max(maxGap_, now - lastTick_);
            lastTick_ = now;
            if (onTick_) {
                onTick_(now);
            }
        });
    }
    void Start()
    {
        clock_.start();
        lastTick_ = 0;
        ticker_.start(1);
    }
    void Stop()
    {
        ticker_.stop();
        maxGap_ = std::max(maxGap_, clock_.nsecsElapsed() - lastTick_);
    }
    double MaxGapMs() const { return static_cast<double>(maxGap_) / 1e6; }

private:
    std::function<void(qint64)> onTick_;
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 maxGap_ = 0;
};

void BM_Calculate(benchmark::State& state)
{
    ui::ScriptedDialogService dialogs;
    dialogs.OnUnexpected = [&state](const ui::ScriptedDialogService::Call& call) {
        state.SkipWithError(("a dialog appeared during Calculate: " + call.text.toStdString()).c_str());
    };
    TfrmNeuralNetExtend window(dialogs, benchPaths);
    window.show();
    for (int k = 0; k < 10; ++k) {
        window.Edit(k + 1)->setText(QString::number(kShort[static_cast<std::size_t>(k)], 'f', 5));
        window.Edit(k + 11)->setText(QString::number(kLong[static_cast<std::size_t>(40 + k)], 'f', 5));
    }
    window.Model.FromFile = true;
    std::vector<double> history;
    for (double price : kLong) {
        history.push_back(rt::StrToFloat(rt::FormatFixed(price, 5)));
    }
    window.Model.SetHistory(history);
    TGapProbe probe;
    for (auto _ : state) {
        window.Model.InputsChanged();
        probe.Start();
        window.CalculateButtonClick();
        probe.Stop();
    }
    state.counters["max_gap_ms"] = probe.MaxGapMs();
}
BENCHMARK(BM_Calculate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two pipelines without the window: no progress bar, no event processing, no painting.
void BM_CalculateBareTeaching(benchmark::State& state)
{
    const std::vector<double> shortPrices = kShort;
    const calc::TSignalInput shortInput = calc::ShortTermInput(shortPrices, 30, 30, 100000);
    const calc::TSignalInput longInput = LongInput();
    neural::TNeuralNetExtended shortNet(nullptr);
    neural::TNeuralNetExtended longNet(nullptr);
    calc::ApplySignalNetworkSettings(shortNet);
    calc::ApplySignalNetworkSettings(longNet);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::RunSignalPipeline(shortNet, shortInput, benchPaths.DataPath("1.txt")).Predicted);
        benchmark::DoNotOptimize(calc::RunSignalPipeline(longNet, longInput, benchPaths.DataPath("2.txt")).Predicted);
    }
}
BENCHMARK(BM_CalculateBareTeaching)->Unit(benchmark::kMillisecond)->UseRealTime();

// The long term alone, as BM_CalculateBareTeaching teaches it: however the two terms share the
// cores, a Calculate cannot end before its longer term has.
void BM_CalculateLongTermAlone(benchmark::State& state)
{
    const calc::TSignalInput longInput = LongInput();
    neural::TNeuralNetExtended longNet(nullptr);
    calc::ApplySignalNetworkSettings(longNet);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc::RunSignalPipeline(longNet, longInput, benchPaths.DataPath("2.txt")).Predicted);
    }
}
BENCHMARK(BM_CalculateLongTermAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// A track record of a 10,000-price history at its default step, through the window (offscreen):
// when the first figures show, when it ends, and the longest the window's event loop went unserved.
void BM_TrackRecord(benchmark::State& state)
{
    ui::ScriptedDialogService dialogs;
    QTemporaryDir files;
    const QString path = files.filePath("history.csv");
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        for (const double price : Prices(10000, 1.2000)) {
            out << "2020.01.02,10:00,1,1,1," << QString::number(price, 'f', 5).toStdString() << ",100\n";
        }
    }
    TfrmNeuralNetExtend calcWindow(dialogs, benchPaths);
    dialogs.FileAnswers.push_back(path);
    calcWindow.LoadButtonClick();
    double firstMs = 0;
    double steps = 0;
    double maxGapMs = 0;
    for (auto _ : state) {
        TFrmTrackRecord window(dialogs, calcWindow.Model.TrackRecordInput(), nullptr);
        window.show();
        // The window has drawn itself before Run, as it has when a trader presses it.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200) {
            QCoreApplication::processEvents();
        }
        firstMs = 0;
        TGapProbe probe([&](qint64 now) {
            if (const QString shown = window.Table->item(0, 0)->text();
                firstMs == 0 && !shown.isEmpty() && shown != "0") {
                firstMs = static_cast<double>(now) / 1e6;
            }
        });
        QEventLoop loop;
        QObject::connect(&window, &TFrmTrackRecord::testEnded, &loop, &QEventLoop::quit);
        probe.Start();
        window.RunClick();
        loop.exec();
        probe.Stop();
        maxGapMs = std::max(maxGapMs, probe.MaxGapMs());
        steps = static_cast<double>(window.DoneSteps().size());
    }
    state.counters["first_figures_ms"] = firstMs;
    state.counters["steps"] = steps;
    state.counters["max_gap_ms"] = maxGapMs;
}
BENCHMARK(BM_TrackRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // An error that left an event is told, not shown in a box nobody answers.
    ui::ScriptedDialogService eventErrorBoxes;
    eventErrorBoxes.OnUnexpected = [](const ui::ScriptedDialogService::Call& call) {
        std::fprintf(stderr, "an error left an event: %s\n", qPrintable(call.text));
    };
    ui::Application application(argc, argv, eventErrorBoxes);
    ui::InitArtworkResources();
    QTemporaryDir folder;
    benchPaths = rt::AppPathsIn(folder.path().toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
