// The Calculate command of the calculation window: the short-term and long-term pipelines.

#include "calc/SignalLog.h"
#include "calc/SignalNetwork.h"
#include "calc/SignalPipeline.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/ParallelJobs.h"
#include "settings/TimeFrameOptions.h"
#include "ui/Announce.h"
#include "ui/DialogService.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <ctime>

namespace {

// The progress bar follows the teaching this often: smooth to the eye, and next to nothing for the
// window's thread.
constexpr int kProgressIntervalMs = 15;

// Raised on a term's worker when the window asks its teaching to stop.
class ETeachingStopped : public rt::Exception {
public:
    ETeachingStopped() : Exception("Teaching stopped") {}
};

}  // namespace

// Marks the window as teaching for the time of a Calculate, whatever way the Calculate ends.
class TfrmNeuralNetExtend::BusyScope {
public:
    explicit BusyScope(TfrmNeuralNetExtend& window)
        : window_(window), why_("A calculation is running in \"" + window.windowTitle() + "\"")
    {
        window_.busy_ = true;
        window_.counter_->Enter(why_);
        window_.ProgressBar1->show();
    }
    ~BusyScope()
    {
        window_.ProgressBar1->hide();
        window_.busy_ = false;
        window_.counter_->Leave(why_);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TfrmNeuralNetExtend& window_;
    QString why_;
};

void TfrmNeuralNetExtend::ApplyLock()
{
    for (QWidget* input : inputs_) {
        input->setEnabled(!Locked());
    }
    SaveImage->setEnabled(!busy_);
    // A locked window says what holds it, there and on Calculate, so nobody waits on a mystery.
    const QString why = Locked() && !busy_ ? counter_->Reason() : QString();
    Image12->setToolTip(why.isEmpty() ? QString(kCalculateHint) : why);
    LockNote->setText(why);
    LockNote->setVisible(!why.isEmpty());
}

void TfrmNeuralNetExtend::SetSeedSource(const rt::Random::TSeedSource& seeds)
{
    NeuralNetExtended->Random.SeedSource = seeds;
    NeuralNetExtended1->Random.SeedSource = seeds;
}

void TfrmNeuralNetExtend::ApplyNetworkSettings(neural::TNeuralNetExtended& net)
{
    calc::ApplySignalNetworkSettings(net);
    net.OnEpochPassed = [this](neural::TNeuralNetBP& sender) { NeuralNetExtendedEpochPassed(sender); };
    // The progress display looks at the epoch count only, never at the neurons.
    net.EpochHandlerSeesNeurons = false;
    net.OnAfterTeach = [this](neural::TNeuralNetBP& sender) { NeuralNetExtendedAfterTeach(sender); };
}

void TfrmNeuralNetExtend::CalculateButtonClick()
{
    if (Locked()) {
        return;
    }
    if (!Model.NotCalculated()) {
        dialogs_.MessageBox(this, "Information", "Signal was allready calculated for this data",
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    const calc::TCalculateInputs inputs = Model.Inputs();
    try {
        for (const auto& input : {inputs.Short, inputs.Long}) {
            if (input) {
                calc::CheckSignalPrices(*input);
            }
        }
    } catch (const calc::EPriceError& error) {
        dialogs_.MessageBox(this, "Input error", QString::fromStdString(error.Message()), ui::MsgIcon::Error,
                            ui::MsgButtons::Ok);
        return;
    }
    if (inputs.Long && inputs.Long->Series.size() < calc::kMinSignalPrices) {
        dialogs_.MessageBox(this, "Input error",
                            "Not enough long term prices: the long term signal needs at least 10 prices.",
                            ui::MsgIcon::Error, ui::MsgButtons::Ok);
        return;
    }
    if (!FarPricesAccepted(inputs)) {
        return;
    }
    settings::WriteTimeFrameOptions(settingsFile_, inputs.TimeFrame, inputs.StopLossPips, inputs.TakeProfitPips,
                                    inputs.Decimals);
    ReadTimeFrameOptions();
    ResetResultDisplay();
    const std::uint64_t changesBefore = Model.Changes();
    {
        BusyScope busy(*this);
        const TTermRuns runs = TeachTerms(inputs);
        if (stopRequested_) {
            // The window or the program is closing: nothing of the stopped teaching is shown or
            // written, and the window stays to be calculated.
            if (closeWhenStopped_) {
                closeWhenStopped_ = false;
                QTimer::singleShot(0, this, [this] { CloseFrame(); });
            }
            return;
        }
        CalculateTerm(calc::TTerm::Short, inputs, runs[0]);
        CalculateTerm(calc::TTerm::Long, inputs, runs[1]);
    }
    if (!(Model.ShortTermNoData && Model.LongTermNoData)) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        WriteSignalLog(paths_.DataPath(calc::SignalLogFileName(local)));
    }
    setFixedSize(kBackgroundWidth, kBackgroundHeight);
    Model.EndCalculate(changesBefore);
    ShowState();
    ui::Announce(Model.ShortTermNoData ? Image5 : Image4);
}

bool TfrmNeuralNetExtend::FarPricesAccepted(const calc::TCalculateInputs& inputs)
{
    QStringList lines;
    for (const calc::TTerm term : {calc::TTerm::Short, calc::TTerm::Long}) {
        if (!(term == calc::TTerm::Short ? inputs.Short : inputs.Long)) {
            continue;  // a row that is not calculated
        }
        for (const calc::TFarPrice& far : Model.FarPrices(term)) {
            lines << QString("%1 (%2 %3)")
                         .arg(QString::fromStdString(calc::FarPriceText(far)),
                              term == calc::TTerm::Short ? "short-term price" : "long-term peak")
                         .arg(far.Box + 1);
        }
    }
    if (lines.isEmpty()) {
        return true;
    }
    const bool one = lines.size() == 1;
    const QString text = (one ? lines.front() + "." : "These prices stand far from their rows:\n" + lines.join("\n")) +
                         (one ? "\n\nA typo? Calculate with this price all the same?"
                              : "\n\nTypos? Calculate with these prices all the same?");
    return dialogs_.MessageBox(this, one ? "Price far from its neighbours" : "Prices far from their neighbours", text,
                               ui::MsgIcon::Warning, ui::MsgButtons::YesNo) == ui::MsgResult::Yes;
}

TfrmNeuralNetExtend::TTermRuns TfrmNeuralNetExtend::TeachTerms(const calc::TCalculateInputs& inputs)
{
    stopRequested_ = false;
    shortEpoch_ = 0;
    longEpoch_ = 0;
    const int terms = static_cast<int>(inputs.Short.has_value()) + static_cast<int>(inputs.Long.has_value());
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(calc::kSignalEpochs * std::max(terms, 1));
    const std::string shortFile = paths_.DataPath("1.txt");
    const std::string longFile = paths_.DataPath("2.txt");
    TTermRuns runs;
    std::vector<std::function<void()>> jobs;
    std::vector<std::size_t> termOfJob;
    if (inputs.Short) {
        jobs.emplace_back(
            [&] { runs[0].Output = calc::RunSignalPipeline(*NeuralNetExtended, *inputs.Short, shortFile); });
        termOfJob.push_back(0);
    }
    if (inputs.Long) {
        jobs.emplace_back(
            [&] { runs[1].Output = calc::RunSignalPipeline(*NeuralNetExtended1, *inputs.Long, longFile); });
        termOfJob.push_back(1);
    }
    // The window's thread serves its events until both terms are taught; the bar follows them.
    QEventLoop loop;
    QTimer progress;
    connect(&progress, &QTimer::timeout, this, [this] { ProgressBar1->setValue(shortEpoch_ + longEpoch_); });
    progress.start(kProgressIntervalMs);
    rt::TParallelJobs workers(std::move(jobs),
                              [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    if (!workers.Done()) {
        loop.exec();
    }
    if (!workers.Done()) {
        // Left early (the application is quitting): nothing waits for the results.
        stopRequested_ = true;
    }
    workers.Wait();
    progress.stop();
    ProgressBar1->setValue(shortEpoch_ + longEpoch_);
    for (std::size_t job = 0; job < termOfJob.size(); ++job) {
        runs[termOfJob[job]].Error = workers.Error(job);
    }
    return runs;
}

void TfrmNeuralNetExtend::CalculateTerm(calc::TTerm term, const calc::TCalculateInputs& inputs, const TTermRun& run)
{
    Model.BeginTerm(term, inputs);
    if (!(term == calc::TTerm::Short ? inputs.Short : inputs.Long)) {
        return;
    }
    if (term == calc::TTerm::Long && OnLongSeriesChanged) {
        OnLongSeriesChanged(Model.LongLoadedSeries.values());
        emit longSeriesShown(true);
    }
    if (run.Error) {
        std::rethrow_exception(run.Error);
    }
    Model.EndTerm(term, *run.Output);
    ShowResultTexts();
    ShowResult(term == calc::TTerm::Short);
}

void TfrmNeuralNetExtend::NeuralNetExtendedEpochPassed(neural::TNeuralNetBP& sender)
{
    // Runs on the term's worker, every epoch: it leaves its count for the progress bar, touches no
    // control, and ends the teaching when the window asks it to stop.
    (&sender == NeuralNetExtended ? shortEpoch_ : longEpoch_).store(sender.CurrentEpoch, std::memory_order_relaxed);
    if (stopRequested_.load(std::memory_order_relaxed)) {
        throw ETeachingStopped();
    }
}

// Each network stops only itself: the two teach at the same time.
void TfrmNeuralNetExtend::NeuralNetExtendedAfterTeach(neural::TNeuralNetBP& sender) { sender.StopTeach = true; }

void TfrmNeuralNetExtend::StopTeaching()
{
    if (busy_) {
        stopRequested_ = true;
    }
}
