// The calculation file of the calculation window: Save, the load of a ".SAV" file with its
// results, and the question on closing.

#include "calc/CalcFile.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace {

const char* const kSaveFilter = "SAV (Corvatek)|*.SAV";

}  // namespace

calc::TCalcFileRecord TfrmNeuralNetExtend::GatherCalcFile() const
{
    calc::TCalcFileRecord record;
    for (std::size_t k = 0; k < 10; ++k) {
        record.ShortPrices[k] = Edit(static_cast<int>(k) + 1)->text().toStdString();
        record.LongPrices[k] = Edit(static_cast<int>(k) + 11)->text().toStdString();
    }
    record.ShortAddText = ShortTermAddEdit->text().toStdString();
    record.ShortSeries = ShortSeries.values();
    record.LongSeries = LongSeries.values();
    // The price list of a file is read back from its long-term series. Until Calculate runs, that
    // series may still be the previous prices', so the loaded prices go in its place.
    if (NotCalculated && fromFileShown_ && !Memo5.isEmpty()) {
        record.LongSeries.clear();
        for (const QString& price : Memo5) {
            record.LongSeries.push_back(rt::StrToFloat(price.toStdString()));
        }
        record.LongSeries.push_back(0.0);
    }
    record.TimeFrame = TimeFrameComboBox->currentIndex();
    record.Market = MarketComboBox->currentIndex();
    record.Currency = CurrencyComboBox->currentIndex();
    record.ShortSignal = ShortSignal;
    record.LongSignal = LongSignal;
    record.StopLossShortText = StopLossShortStaticText->text().toStdString();
    record.TakeProfitShortText = TakeProfitShortStaticText->text().toStdString();
    record.PredictedPriceShortText = PredictedPriceShortStaticText->text().toStdString();
    record.StopLossLongText = StopLossLongStaticText->text().toStdString();
    record.TakeProfitLongText = TakeProfitLongStaticText->text().toStdString();
    record.PredictedPriceLongText = PredictedPriceLongStaticText->text().toStdString();
    record.ShortPercentText = Label1->text().toStdString();
    record.LongPercentText = Label2->text().toStdString();
    record.ShortTermNoData = !RowComplete(1);
    record.LongTermNoData = !RowComplete(11);
    record.NotCalculated = NotCalculated;
    return record;
}

void TfrmNeuralNetExtend::SaveButtonClick()
{
    if (busy_) {
        return;
    }
    if (!RowComplete(1) && !RowComplete(11)) {
        dialogs_.MessageBox(this, "Save information", "Please input or load the data before saving file",
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    const QString file = dialogs_.SaveFileName(this, kSaveFilter, "SAV");
    if (file.isEmpty()) {
        return;
    }
    const calc::TCalcFileRecord record = GatherCalcFile();
    // The earlier file is replaced only by a whole new one; a failed save changes nothing here.
    calc::SaveCalcFile(file.toStdString(), record);
    ShortTermNoData = record.ShortTermNoData;
    LongTermNoData = record.LongTermNoData;
    setWindowTitle("Calculate - " + QFileInfo(file).fileName());
}

void TfrmNeuralNetExtend::LoadSavFile(const std::string& fileName)
{
    // Read whole before anything changes: a file that cannot be read leaves the window as it was.
    const calc::TCalcFileRecord record = calc::LoadCalcFile(fileName);
    for (std::size_t k = 0; k < 10; ++k) {
        Edit(static_cast<int>(k) + 1)->setText(QString::fromStdString(record.ShortPrices[k]));
        Edit(static_cast<int>(k) + 11)->setText(QString::fromStdString(record.LongPrices[k]));
    }
    ShortTermAddEdit->setText(QString::fromStdString(record.ShortAddText));
    ShortSeries = WavUtils::TVector(record.ShortSeries);
    LongSeries = WavUtils::TVector(record.LongSeries);
    Memo5.clear();
    std::vector<double> history;
    for (const std::string& price : calc::LongPriceList(record)) {
        Memo5 << QString::fromStdString(price);
        double value = 0;
        if (rt::TryStrToFloat(price, value)) {
            history.push_back(value);
        } else {
            history.clear();  // the history runs back to the newest text that is no number
        }
    }
    SetHistory(std::move(history));
    // A list index the lists do not have (a file edited by hand or from a newer version) leaves
    // that list as it is, instead of a blank list that would store settings for no time frame.
    for (const auto& [list, index] :
         {std::pair{TimeFrameComboBox, record.TimeFrame}, std::pair{MarketComboBox, record.Market},
          std::pair{CurrencyComboBox, record.Currency}}) {
        if (index >= 0 && index < list->count()) {
            list->setCurrentIndex(index);
        }
    }
    ShortSignal = record.ShortSignal;
    LongSignal = record.LongSignal;
    StopLossShortStaticText->setText(QString::fromStdString(record.StopLossShortText));
    TakeProfitShortStaticText->setText(QString::fromStdString(record.TakeProfitShortText));
    PredictedPriceShortStaticText->setText(QString::fromStdString(record.PredictedPriceShortText));
    StopLossLongStaticText->setText(QString::fromStdString(record.StopLossLongText));
    TakeProfitLongStaticText->setText(QString::fromStdString(record.TakeProfitLongText));
    PredictedPriceLongStaticText->setText(QString::fromStdString(record.PredictedPriceLongText));
    Label1->setText(QString::fromStdString(record.ShortPercentText));
    Label2->setText(QString::fromStdString(record.LongPercentText));
    ShortTermNoData = record.ShortTermNoData;
    LongTermNoData = record.LongTermNoData;
    NotCalculated = record.NotCalculated;
}

void TfrmNeuralNetExtend::ShowLoadedResults()
{
    if (NotCalculated) {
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
    show(true, ShortTermNoData, ShortSignal, ShortSeries);
    show(false, LongTermNoData, LongSignal, LongSeries);
    MarkResultsCurrent();
}

void TfrmNeuralNetExtend::FormClose()
{
    if (NotCalculated) {
        return;
    }
    if (dialogs_.MessageBox(this, "Information", "Do you want yo save data?", ui::MsgIcon::Information,
                            ui::MsgButtons::YesNo) == ui::MsgResult::Yes) {
        // A failed or cancelled save still closes the window.
        ui::Guarded(this, dialogs_, [this] { SaveButtonClick(); });
    }
}
