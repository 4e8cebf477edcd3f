// Loading a price file into the calculation window: the mode list, the dialog, the readers and
// the take-over of the prices. A load either replaces the window's prices whole or changes nothing.

#include "calc/window/TfrmNeuralNetExtend.h"
#include "prices/PriceFile.h"
#include "ui/DialogService.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <utility>

namespace {

const char* const kOpenFilter = "CSV (Metatrader)|*.CSV|XML (TradeStation)|*.XML|TXT (DealBook360, VT Trader)|*.TXT|"
                                "SAV (Corvatek)|*.SAV|All Supported Files|*.CSV;*.XML;*.TXT;*.SAV";

const char* const kNewestFirstNotice = "The file ran newest first: its top lines are the newest prices.";

}  // namespace

void TfrmNeuralNetExtend::LoadButtonClick()
{
    if (Locked()) {
        return;
    }
    if (ComboBox1->currentIndex() == 1) {
        ComboBox1PropertiesChange();
    } else {
        ComboBox1->setCurrentIndex(1);
    }
}

void TfrmNeuralNetExtend::ComboBox1PropertiesChange()
{
    const bool fromFile = ComboBox1->currentIndex() == 1;
    // What a load that fails puts back; the mode list's handler is not run again for it.
    const bool wasFromFile = Model.FromFile;
    const QString caption = windowTitle();
    const QPoint place = ComboBox1->pos();
    const auto restore = [&] {
        {
            const QSignalBlocker quiet(ComboBox1);
            ComboBox1->setCurrentIndex(wasFromFile ? 1 : 0);
        }
        ShowInputMode(wasFromFile);
        ComboBox1->move(place);
        setWindowTitle(caption);
    };
    ShowInputMode(fromFile);
    if (!fromFile) {
        ComboBox1->move(kComboBox1Manual);
        return;
    }
    try {
        if (LoadFromFile() == LoadOutcome::Refused) {
            restore();
        }
    } catch (const rt::Exception& e) {
        restore();
        // The readers' own messages may begin with the file's name already.
        const std::string named = namedFile_.toStdString();
        if (named.empty() || e.Message().starts_with(named.substr(0, named.size() - 2) + " ")) {
            throw;
        }
        throw rt::Exception(named + e.Message());
    } catch (...) {
        restore();
        throw;
    }
}

TfrmNeuralNetExtend::LoadOutcome TfrmNeuralNetExtend::LoadFromFile()
{
    setWindowTitle("Calculate");
    const QString file =
        !fileToLoad_.isEmpty() ? std::exchange(fileToLoad_, QString()) : dialogs_.OpenFileName(this, kOpenFilter);
    if (file.isEmpty()) {
        ComboBox1->setCurrentIndex(0);
        return LoadOutcome::Cancelled;
    }
    ComboBox1->move(kComboBox1Banner);
    setWindowTitle(windowTitle() + " - " + QFileInfo(file).fileName());
    const std::string path = file.toStdString();
    switch (prices::PriceFileKindOf(path)) {
    case prices::TPriceFileKind::Sav:
        LoadSavFile(path);
        NewestFirstLabel->clear();
        NewestFirstLabel->hide();
        ShowLoadedResults();
        return LoadOutcome::Loaded;
    case prices::TPriceFileKind::Unsupported:
        dialogs_.MessageBox(this, "Information", namedFile_ + "Unsupported file format!", ui::MsgIcon::Information,
                            ui::MsgButtons::Ok);
        return LoadOutcome::Refused;
    default:
        break;
    }
    prices::TLoadedPrices loaded = prices::ReadPriceFile(
        path,
        [this](const prices::TColumnQuestion& question) {
            QString answer = QString::fromStdString(question.DefaultText);
            const bool given = dialogs_.InputBox(this, prices::kColumnPromptCaption,
                                                 QString::fromStdString(prices::ColumnPromptText(question)), answer);
            return given ? std::optional<std::string>(answer.toStdString()) : std::nullopt;
        },
        prices::kLoadedPricesMax, true);
    if (loaded.Prices.size() < calc::kMinSignalPrices) {
        dialogs_.MessageBox(this, "Information",
                            namedFile_ + QString::fromStdString(prices::TooFewPricesMessage(loaded.Count)),
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return LoadOutcome::Refused;
    }
    Model.TakeOverPrices(loaded.Prices, std::move(loaded.History), QFileInfo(file).fileName().toStdString());
    // Offered in the banner, never applied unasked: the settings change only as the lists change them.
    Model.SetFileShape(loaded.Shape);
    ShowInputs();
    ShowState();
    HistoryChanged();
    if (OnLongSeriesChanged) {
        OnLongSeriesChanged(Model.LongLoadedSeries.values());
    }
    emit longSeriesShown(false);
    NewestFirstLabel->setText(loaded.NewestFirst ? kNewestFirstNotice : "");
    NewestFirstLabel->setVisible(loaded.NewestFirst);
    return LoadOutcome::Loaded;
}

void TfrmNeuralNetExtend::FileOfferButtonClick()
{
    const std::optional<calc::TFileOffer> offer = Model.FileOffer();
    if (Locked() || !offer) {
        return;
    }
    // Through the lists, so that their handlers read and write the settings as a choice there does;
    // the time frame first, as it reads the decimals stored with the settings.
    if (offer->TimeFrame) {
        TimeFrameComboBox->setCurrentIndex(*offer->TimeFrame);
    }
    if (offer->Decimals && Model.Decimals != *offer->Decimals) {
        DecimalComboBox->setCurrentIndex(*offer->Decimals - 1);
    }
    Model.FileOfferTaken();
    ShowInputs();
    ShowState();
}

void TfrmNeuralNetExtend::LoadFile(const QString& path)
{
    // A file named on the command line was not picked in a dialog: its messages say which it is.
    fileToLoad_ = path;
    namedFile_ = QFileInfo(path).fileName() + ": ";
    const auto done = qScopeGuard([this] {
        fileToLoad_.clear();
        namedFile_.clear();
    });
    LoadButtonClick();
}
