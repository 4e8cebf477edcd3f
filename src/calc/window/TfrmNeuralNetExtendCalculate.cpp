// The Calculate command of the calculation window: the short-term and long-term pipelines.

#include "calc/SignalLog.h"
#include "calc/SignalNetwork.h"
#include "calc/SignalPipeline.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/AppPaths.h"
#include "runtime/Convert.h"
#include "runtime/VectorState.h"
#include "settings/TimeFrameOptions.h"
#include "ui/DialogService.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <ctime>

namespace {

// Pending window messages are processed at most this often while teaching: often enough for a
// smooth progress bar and a responsive window, rarely enough to cost next to nothing.
constexpr qint64 kPumpIntervalMs = 15;

}  // namespace

double TfrmNeuralNetExtend::Price(const QLineEdit* edit) { return rt::StrToFloat(edit->text().toStdString()); }

std::int32_t TfrmNeuralNetExtend::Whole(const QLineEdit* edit) { return rt::StrToInt(edit->text().toStdString()); }

std::vector<double> TfrmNeuralNetExtend::RowPrices(int first) const
{
    std::vector<double> prices;
    for (int k = first; k < first + 10; ++k) {
        prices.push_back(Price(Edit(k)));
    }
    return prices;
}

// Marks the window as teaching for the time of a Calculate, whatever way the Calculate ends.
class TfrmNeuralNetExtend::BusyScope {
public:
    explicit BusyScope(TfrmNeuralNetExtend& window) : window_(window)
    {
        window_.busy_ = true;
        window_.lock_->Acquire();
        window_.ProgressBar1->show();
    }
    ~BusyScope()
    {
        window_.ProgressBar1->hide();
        window_.busy_ = false;
        window_.lock_->Release();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TfrmNeuralNetExtend& window_;
};

void TfrmNeuralNetExtend::ApplyLock()
{
    for (QWidget* input : inputs_) {
        input->setEnabled(!Locked());
    }
    SaveImage->setEnabled(!busy_);
}

TfrmNeuralNetExtend::~TfrmNeuralNetExtend() = default;

void TfrmNeuralNetExtend::ApplyNetworkSettings(neural::TNeuralNetExtended& net)
{
    calc::ApplySignalNetworkSettings(net);
    net.OnEpochPassed = [this](neural::TNeuralNetBP& sender) { NeuralNetExtendedEpochPassed(sender); };
    // The progress display looks at the epoch count only, never at the neurons.
    net.EpochHandlerSeesNeurons = false;
    net.OnAfterTeach = [this](neural::TNeuralNetBP& sender) { NeuralNetExtendedAfterTeach(sender); };
}

bool TfrmNeuralNetExtend::RowComplete(int first) const
{
    for (int k = first; k < first + 10; ++k) {
        if (Edit(k)->text().isEmpty()) {
            return false;
        }
    }
    return true;
}

calc::TCalculateInputs TfrmNeuralNetExtend::GatherInputs()
{
    const calc::TSignalSettings settings{Whole(StopLossEdit), Whole(TakeProfitEdit),
                                         DecimalComboBox->currentIndex() + 1};
    calc::TSignalRows rows;
    if (RowComplete(1)) {
        rows.Short = RowPrices(1);
    }
    if (RowComplete(11)) {
        rows.Long = RowPrices(11);
        // An empty price list takes the short-term boxes.
        QStringList list = Memo5;
        if (list.isEmpty()) {
            for (int k = 1; k <= 10; ++k) {
                list << Edit(k)->text();
            }
        }
        if (ComboBox1->currentIndex() == 1) {
            // Only the prices the long term learns from are read: an older text is never a reason
            // to refuse.
            const qsizetype n = std::min(list.size(), static_cast<qsizetype>(calc::kLongTermPrices));
            rows.History.emplace();
            for (qsizetype k = list.size() - n; k < list.size(); ++k) {
                rows.History->push_back(rt::StrToFloat(list[k].toStdString()));
            }
        }
        Memo5 = list;
    }
    calc::TCalculateInputs in = calc::CalculateInputsOf(settings, rows);
    in.TimeFrame = TimeFrameComboBox->currentIndex();
    return in;
}

void TfrmNeuralNetExtend::CalculateButtonClick()
{
    if (Locked()) {
        return;
    }
    if (!NotCalculated) {
        ui::Dialogs().MessageBox(this, "Information", "Signal was allready calculated for this data",
                                 ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    const calc::TCalculateInputs inputs = GatherInputs();
    try {
        for (const auto& input : {inputs.Short, inputs.Long}) {
            if (input) {
                calc::CheckSignalPrices(*input);
            }
        }
    } catch (const calc::EPriceError& error) {
        ui::Dialogs().MessageBox(this, "Input error", QString::fromStdString(error.Message()), ui::MsgIcon::Error,
                                 ui::MsgButtons::Ok);
        return;
    }
    if (inputs.Long && inputs.Long->Series.size() < calc::kMinSignalPrices) {
        ui::Dialogs().MessageBox(this, "Input error",
                                 "Not enough long term prices: the long term signal needs at least 10 prices.",
                                 ui::MsgIcon::Error, ui::MsgButtons::Ok);
        return;
    }
    settings::WriteTimeFrameOptions(inputs.TimeFrame, inputs.StopLossPips, inputs.TakeProfitPips, inputs.Decimals);
    TimeFrameComboBoxChange();
    ResetResultDisplay();
    const std::uint64_t changesBefore = priceChanges_;
    {
        BusyScope busy(*this);
        CalculateShortTerm(inputs);
        CalculateLongTerm(inputs);
    }
    if (!(ShortTermNoData && LongTermNoData)) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        WriteSignalLog(rt::DataPath(calc::SignalLogFileName(local)));
    }
    setFixedSize(kBackgroundWidth, kBackgroundHeight);
    // Prices changed while teaching (only a program can do that) leave the window to be calculated.
    NotCalculated = priceChanges_ != changesBefore;
    if (!NotCalculated) {
        MarkResultsCurrent();
    }
}

calc::TSignalOutput TfrmNeuralNetExtend::Teach(neural::TNeuralNetExtended& net, const calc::TSignalInput& input,
                                               const char* trainingFile)
{
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(calc::kSignalEpochs);
    pumpTimer_.start();
    rt::ClearUpperVectorState();  // the window has painted before the first epoch too
    return calc::RunSignalPipeline(net, input, rt::DataPath(trainingFile));
}

void TfrmNeuralNetExtend::CalculateShortTerm(const calc::TCalculateInputs& inputs)
{
    ShortTermNoData = !inputs.Short;
    if (ShortTermNoData) {
        return;
    }
    ShortInputs = WavUtils::TVector(inputs.Short->Series);
    const calc::TSignalOutput out = Teach(*NeuralNetExtended, *inputs.Short, "1.txt");
    Decomposition = out.Decomposition;
    ShortSmoothed = WavUtils::TVector(out.Taught);
    ShortSeries = WavUtils::TVector(out.Series);
    ShowResult(true, out.Decision, out.Predicted);
}

void TfrmNeuralNetExtend::CalculateLongTerm(const calc::TCalculateInputs& inputs)
{
    LongTermNoData = !inputs.Long;
    if (LongTermNoData) {
        return;
    }
    LongLoadedSeries = WavUtils::TVector(inputs.Long->Series);
    if (OnLongSeriesChanged) {
        OnLongSeriesChanged(LongLoadedSeries.values());
    }
    LongInputs = LongLoadedSeries.Clone();
    const calc::TSignalOutput out = Teach(*NeuralNetExtended1, *inputs.Long, "2.txt");
    LongSeries = WavUtils::TVector(out.Series);
    ShowResult(false, out.Decision, out.Predicted);
}

void TfrmNeuralNetExtend::NeuralNetExtendedEpochPassed(neural::TNeuralNetBP& sender)
{
    // The clock is read every 32nd epoch only (an epoch takes about 1 to 7 microseconds).
    const bool last = sender.CurrentEpoch >= sender.EpochCount();
    if (!last && (sender.CurrentEpoch % 32 != 0 || (pumpTimer_.isValid() && pumpTimer_.elapsed() < kPumpIntervalMs))) {
        return;
    }
    ProgressBar1->setValue(sender.CurrentEpoch);
    QCoreApplication::processEvents();
    // Painting may have used 256-bit vector instructions; the teaching loop pays for that dirty
    // state on every instruction unless it is cleared.
    rt::ClearUpperVectorState();
    pumpTimer_.restart();
}

void TfrmNeuralNetExtend::NeuralNetExtendedAfterTeach(neural::TNeuralNetBP&) { NeuralNetExtended->StopTeach = true; }
