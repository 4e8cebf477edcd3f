// The calculation window's own commands: the rows, Clear, the lists, Options and Help.

#include "calc/HelpTexts.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "settings/TimeFrameOptions.h"
#include "ui/DialogService.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// In milliseconds: 500000 is a little over eight minutes of display for a help balloon.
constexpr int kBalloonVisibleMs = 500000;

}  // namespace

void TfrmNeuralNetExtend::Image32Click()
{
    if (Locked()) {
        return;
    }
    Model.ClearRow(calc::TTerm::Short);
    // The short Add box's text is kept in Model.ShortAddText by its textChanged connection, so it
    // is cleared in the model; the long row's Add box has no such copy and is cleared on the
    // widget instead.
    Model.ShortAddText.clear();
    ShowInputs();
    ShowState();
}

void TfrmNeuralNetExtend::Image33Click()
{
    if (Locked()) {
        return;
    }
    Model.ClearRow(calc::TTerm::Long);
    LongTermAddEdit->clear();
    ShowInputs();
    ShowState();
}

void TfrmNeuralNetExtend::ClearButtonClick()
{
    if (Locked()) {
        return;
    }
    Model.Clear();
    LongTermAddEdit->clear();
    ShowInputs();
    ResetResultDisplay();
    HistoryChanged();
}

void TfrmNeuralNetExtend::AddPrice(calc::TTerm term, QLineEdit* addEdit)
{
    if (Locked()) {
        return;
    }
    if (addEdit->text().isEmpty()) {
        dialogs_.MessageBox(this, "Input error", "No data entered!", ui::MsgIcon::Error, ui::MsgButtons::Ok);
        return;
    }
    // Model.AddPrice gets the text as typed; if it throws, the box is not cleared and the entry
    // stays there to be corrected.
    Model.AddPrice(term, addEdit->text().toStdString());
    addEdit->clear();
    ShowInputs();
    ShowState();
}

void TfrmNeuralNetExtend::AddShortButtonClick() { AddPrice(calc::TTerm::Short, ShortTermAddEdit); }

void TfrmNeuralNetExtend::AddLongButtonClick() { AddPrice(calc::TTerm::Long, LongTermAddEdit); }

void TfrmNeuralNetExtend::MarketComboBoxChange()
{
    TakeChoice(Model.Market, MarketComboBox->currentIndex());
    // The currency list shows for Market values below 2 or above 4, e.g. 0, 1 or 5, and hides for
    // 2, 3 and 4.
    CurrencyComboBox->setVisible(Model.Market < 2 || Model.Market > 4);
}

void TfrmNeuralNetExtend::TimeFrameComboBoxChange()
{
    // Above zero, the change is neither taken into the model nor followed by the options read or
    // the stale mark.
    if (showingInputs_ > 0) {
        return;
    }
    Model.TimeFrame = TimeFrameComboBox->currentIndex();
    ReadTimeFrameOptions();
    MarkResultsStale();
}

void TfrmNeuralNetExtend::TakeStoredOptions()
{
    if (ReadTimeFrameOptions()) {
        MarkResultsStale();
    }
}

void TfrmNeuralNetExtend::DecimalComboBoxPropertiesChange()
{
    if (showingInputs_ > 0) {
        return;
    }
    // The list index is one below the count of decimals: index 0 means 1 decimal, index 3 means 4.
    Model.SetDecimals(DecimalComboBox->currentIndex() + 1);
    const calc::TSignalSettings settings = Model.Settings();
    settings::WriteTimeFrameOptions(settingsFile_, Model.TimeFrame, settings.StopLossPips, settings.TakeProfitPips,
                                    Model.Decimals);
    MarkResultsStale();
    ShowFileOffer();
    if (OnDecimalsChanged) {
        OnDecimalsChanged();
    }
}

void TfrmNeuralNetExtend::Image15Click(ui::PictureButton* sender)
{
    const int tag = sender->property("Tag").toInt();
    // The button's Tag property picks the text in HelpTexts.
    dialogs_.BalloonHint(sender, "Help", HelpTexts[static_cast<std::size_t>(tag)], kBalloonVisibleMs);
}

void TfrmNeuralNetExtend::Image10Click()
{
    if (!Locked() && OnOptionsCommand) {
        OnOptionsCommand();
    }
}

void TfrmNeuralNetExtend::Image11Click()
{
    // Unlike Options, Help runs even while the window is locked.
    if (OnHelpCommand) {
        OnHelpCommand();
    }
}
