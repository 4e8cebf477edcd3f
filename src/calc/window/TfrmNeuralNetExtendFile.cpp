// The calculation file of the calculation window: Save, the load of a ".SAV" file with its
// results, and the question on closing.

#include "calc/CalcFile.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

namespace {

const char* const kSaveFilter = "SAV (Corvatek)|*.SAV";

}  // namespace

void TfrmNeuralNetExtend::SaveButtonClick()
{
    if (busy_) {
        return;
    }
    if (!Model.RowComplete(calc::TTerm::Short) && !Model.RowComplete(calc::TTerm::Long)) {
        dialogs_.MessageBox(this, "Save information", "Please input or load the data before saving file",
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    const QString file = dialogs_.SaveFileName(this, kSaveFilter, "SAV");
    if (file.isEmpty()) {
        return;
    }
    const calc::TCalcFileRecord record = Model.Record();
    // The earlier file is replaced only by a whole new one; a failed save changes nothing here.
    calc::SaveCalcFile(file.toStdString(), record);
    Model.Saved(record, QFileInfo(file).fileName().toStdString());
    setWindowTitle("Calculate - " + QFileInfo(file).fileName());
}

void TfrmNeuralNetExtend::LoadSavFile(const std::string& fileName)
{
    // Read whole before anything changes: a file that cannot be read leaves the window as it was.
    const calc::TCalcFileRecord record = calc::LoadCalcFile(fileName);
    const std::int32_t timeFrame = Model.TimeFrame;
    Model.TakeOverRecord(record, QFileInfo(QString::fromStdString(fileName)).fileName().toStdString());
    if (Model.TimeFrame != timeFrame) {
        ReadTimeFrameOptions();
    }
    ShowInputs();
    ShowResultTexts();
    HistoryChanged();
}

void TfrmNeuralNetExtend::ShowLoadedResults()
{
    if (Model.NotCalculated()) {
        // Results on screen from before belong to neither the file nor its prices.
        ShowResultArea(true, false);
        ShowResultArea(false, false);
        ShowState();
        return;
    }
    setFixedSize(kBackgroundWidth, kBackgroundHeight);
    const auto show = [this](bool shortTerm, bool noData, std::int32_t signal, const WavUtils::TVector& series) {
        if (signal >= calc::kBuy && signal <= calc::kNoTrade) {
            ShowSignalPictures(shortTerm, signal);
        }
        // A chart needs a price and the predicted one to draw a step.
        ShowResultArea(shortTerm, !noData && series.size() >= 2);
    };
    show(true, Model.ShortTermNoData, Model.ShortSignal, Model.ShortSeries);
    show(false, Model.LongTermNoData, Model.LongSignal, Model.LongSeries);
    ShowState();
}

void TfrmNeuralNetExtend::FormClose()
{
    if (Model.NotCalculated()) {
        return;
    }
    if (dialogs_.MessageBox(this, "Information", "Do you want yo save data?", ui::MsgIcon::Information,
                            ui::MsgButtons::YesNo) == ui::MsgResult::Yes) {
        // A failed or cancelled save still closes the window.
        ui::Guarded(this, dialogs_, [this] { SaveButtonClick(); });
    }
}
