// The calculation window as a view of its model: the model into the controls, the controls' changes
// into the model, and the results, stale or current, on screen.

#include "calc/window/TfrmNeuralNetExtend.h"
#include "settings/TimeFrameOptions.h"
#include "ui/Announce.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"
#include "ui/WholeText.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Any value other than calc::kBuy and calc::kSell gives "notrade"; ShowSignalPictures builds its
// artwork names from these words.
const char* SignalName(std::int32_t signal)
{
    switch (signal) {
    case calc::kBuy:
        return "buy";
    case calc::kSell:
        return "sell";
    default:
        return "notrade";
    }
}

// Shows a price whole in its narrow box: the font shrinks for long prices (10262.80) down to a
// size that stays readable.
template <typename Box>
void SetFittedText(Box* box, const QString& text)
{
    constexpr int kLargestPx = 11;
    constexpr int kSmallestPx = 8;
    // Only the pixel size of a copy of the box's font changes; its family and weight stay.
    QFont font = box->font();
    font.setPixelSize(ui::FittingPixelSize(font, text, box->width() - 4, kLargestPx, kSmallestPx));
    box->setFont(font);
    box->setText(text);
}

// The large signal picture, a little smaller than its place so it stays inside the Results panel.
const QSize kLargeSignalSize(64, 48);

}  // namespace

// Returns the window to its fixed background size, clears the model's results and hides every
// result chart and picture before the accessible names and the stale state are shown again.
void TfrmNeuralNetExtend::ResetResultDisplay()
{
    setFixedSize(kBackgroundWidth, kBackgroundHeight);
    Model.ResetResults();
    ShowResultTexts();
    for (QWidget* w :
         std::initializer_list<QWidget*>{PaintBox1, PaintBox2, Image30, Image31, Image4, Image5, Image20, Image21}) {
        w->hide();
    }
    // Runs after the hiding, since it reads a hidden Image4 or Image5 as "signal: none".
    ShowAccessibleResults();
    ShowState();
}

void TfrmNeuralNetExtend::ShowInputs()
{
    // While this counter is above zero, TakeInput and TakeChoice ignore control changes, so
    // filling the boxes from the model neither writes back nor marks results stale; the guard
    // lowers it on every exit, and nested calls keep it raised.
    ++showingInputs_;
    const auto done = qScopeGuard([this] { --showingInputs_; });
    // A box is set only when its text differs, so an unchanged box is left untouched.
    const auto show = [](QLineEdit* edit, const std::string& text) {
        const QString shown = QString::fromStdString(text);
        if (edit->text() != shown) {
            edit->setText(shown);
        }
    };
    // Edits[k] shows Model.Boxes[k], so Model.Boxes must hold at least as many entries as Edits.
    for (std::size_t k = 0; k < Edits.size(); ++k) {
        show(Edits[k], Model.Boxes[k]);
    }
    show(ShortTermAddEdit, Model.ShortAddText);
    show(StopLossEdit, Model.StopLossText);
    show(TakeProfitEdit, Model.TakeProfitText);
    TimeFrameComboBox->setCurrentIndex(Model.TimeFrame);
    MarketComboBox->setCurrentIndex(Model.Market);
    CurrencyComboBox->setCurrentIndex(Model.Currency);
    // The currency box shows only for markets 0, 1 and above 4.
    CurrencyComboBox->setVisible(Model.Market < 2 || Model.Market > 4);
    // Decimals count from 1 and the combo's items from 0, so 1 decimal is item 0.
    DecimalComboBox->setCurrentIndex(Model.Decimals - 1);
    ShowFileOffer();
    ShowFarPrices();
}

void TfrmNeuralNetExtend::ShowFileOffer()
{
    // An offer is only looked for in file mode; otherwise the label and button are hidden.
    const std::optional<calc::TFileOffer> offer = Model.FromFile ? Model.FileOffer() : std::nullopt;
    if (offer) {
        FileOfferLabel->setText(QString::fromStdString(offer->Text));
        FileOfferButton->setAccessibleName(QString::fromStdString(offer->Action));
        FileOfferButton->setAccessibleDescription(QString::fromStdString(offer->Text));
        FileOfferButton->setToolTip(QString::fromStdString(offer->Action));
    }
    // Without an offer the old texts stay on the hidden controls; only their visibility changes.
    FileOfferLabel->setVisible(offer.has_value());
    FileOfferButton->setVisible(offer.has_value());
    // Under the offer when both are there, where the banner has a line left.
    NewestFirstLabel->setGeometry(offer ? QRect(560, 150, 420, 22) : QRect(560, 124, 420, 46));
}

void TfrmNeuralNetExtend::ShowFarPrices()
{
    // Each far price goes to the slot its term value times calc::kShortTermPrices plus its Box
    // gives, the same index as its edit in Edits; boxes with no far price keep an empty slot.
    std::array<std::optional<calc::TFarPrice>, 2 * calc::kShortTermPrices> far;
    for (const calc::TTerm term : {calc::TTerm::Short, calc::TTerm::Long}) {
        for (calc::TFarPrice& price : Model.FarPrices(term)) {
            const std::size_t box = static_cast<std::size_t>(term) * calc::kShortTermPrices + price.Box;
            far[box] = std::move(price);
        }
    }
    // Edits must not hold more boxes than the 2 * calc::kShortTermPrices slots of far.
    for (std::size_t k = 0; k < Edits.size(); ++k) {
        QLineEdit* edit = Edits[k];
        const QString why = far[k] ? QString::fromStdString(calc::FarPriceText(*far[k])) +
                                         ": a typo? Calculate asks before it uses this price."
                                   : QString();
        // The tooltip is the record of what the box shows: equal to the new warning means nothing
        // to change, and empty means the box is not flagged.
        if (edit->toolTip() == why) {
            continue;  // a style sheet costs a new polish of the box
        }
        edit->setStyleSheet(far[k] ? "QLineEdit { background: #fff1dc; border: 2px solid #d9822b; }" : "");
        edit->setToolTip(why);
        // The description is rebuilt each time from the box's plainDescription property, so
        // warnings never pile up.
        const QString plain = edit->property("plainDescription").toString();
        edit->setAccessibleDescription(why.isEmpty() ? plain : plain + ". " + why);
    }
}

// Copies a box's text into the model field and marks results stale only for a real change made
// outside ShowInputs; the same text does nothing.
void TfrmNeuralNetExtend::TakeInput(std::string& input, const QString& text)
{
    std::string taken = text.toStdString();
    if (showingInputs_ > 0 || taken == input) {
        return;
    }
    input = std::move(taken);
    MarkResultsStale();
}

// Writes the chosen index into the model outside ShowInputs; it does not mark results stale
// itself.
void TfrmNeuralNetExtend::TakeChoice(std::int32_t& input, int index)
{
    if (showingInputs_ == 0) {
        input = index;
    }
}

bool TfrmNeuralNetExtend::ReadTimeFrameOptions()
{
    // Decimals go through a local so a change can be seen and then applied through
    // Model.SetDecimals.
    std::int32_t decimals = Model.Decimals;
    // The time frame and the stop-loss and take-profit pips are written straight into the model.
    settings::ReadTimeFrameOptions(settingsFile_, Model.TimeFrame, Model.StopLossPips, Model.TakeProfitPips, decimals);
    const std::string stopLoss = std::to_string(Model.StopLossPips);
    const std::string takeProfit = std::to_string(Model.TakeProfitPips);
    const bool decimalsChanged = decimals != Model.Decimals;
    // Changed when the decimals differ or the pips, turned to text, differ from the texts the
    // boxes held; hand-edited box texts are overwritten with the stored pips.
    const bool changed = decimalsChanged || stopLoss != Model.StopLossText || takeProfit != Model.TakeProfitText;
    Model.StopLossText = stopLoss;
    Model.TakeProfitText = takeProfit;
    Model.SetDecimals(decimals);
    // Runs with the guard raised, so the refilled boxes do not mark results stale.
    ShowInputs();
    // Called only after the boxes show the new values, and only when a handler is set.
    if (decimalsChanged && OnDecimalsChanged) {
        OnDecimalsChanged();
    }
    return changed;
}

void TfrmNeuralNetExtend::HistoryChanged()
{
    // The button's state and hint come from the model before listeners hear of the new history.
    TrackRecordButton->setEnabled(Model.TrackRecordPossible());
    TrackRecordButton->setToolTip(QString::fromStdString(Model.TrackRecordHint()));
    emit historyChanged();
}

void TfrmNeuralNetExtend::CloseFrame()
{
    // Inside an MDI area the subwindow frame is closed so it goes with the window; without one the
    // window closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}

void TfrmNeuralNetExtend::ShowInputMode(bool fromFile)
{
    // Boxes 11 to 20, the long-term add box and Image14 show only when prices are typed, not taken
    // from a file.
    for (int k = 11; k <= 20; ++k) {
        Edit(k)->setVisible(!fromFile);
    }
    LongTermAddEdit->setVisible(!fromFile);
    Image14->setVisible(!fromFile);
    Image34->setVisible(fromFile);
    Label3->setVisible(fromFile);
    // The newest-first note shows in file mode only when it has text.
    NewestFirstLabel->setVisible(fromFile && !NewestFirstLabel->text().isEmpty());
    // Raised so the widgets just shown do not cover it.
    ComboBox1->raise();
    // Set before ShowFileOffer, which reads it.
    Model.FromFile = fromFile;
    ShowFileOffer();
}

void TfrmNeuralNetExtend::MarkResultsStale()
{
    // The model hears of the change first, so ShowState reads its new state.
    Model.InputsChanged();
    ShowState();
}

void TfrmNeuralNetExtend::ShowState()
{
    const bool stale = Model.State() == calc::TCalculation::TState::Stale;
    // Read before any visibility changes, so the note is announced only on the step into stale,
    // not on each repeat.
    const bool staleBefore = StaleNote->isVisibleTo(this);
    // While stale, the shades are raised over the results and the note is raised after them so it
    // stays on top.
    for (QLabel* shade : StaleShades) {
        shade->setVisible(stale);
        if (stale) {
            shade->raise();
        }
    }
    StaleNote->setVisible(stale);
    if (stale) {
        StaleNote->raise();
        if (!staleBefore) {
            ui::Announce(StaleNote);
        }
    }
    // The line goes with the history and settings it was made of; the stale note takes its place.
    const backtest::TTrackRecordLine* line = Model.TrackRecordLine();
    TrackRecordLine->setVisible(line != nullptr);
    if (line == nullptr) {
        return;
    }
    TrackRecordLine->setToolTip(QString::fromStdString(line->Text));
    TrackRecordLine->setText(QString::fromStdString(line->Brief));
    // The text colour follows the sign of the verdict: one colour each for above, below and at
    // zero.
    TrackRecordLine->setStyleSheet(QString("color: %1; background: transparent;")
                                       .arg(line->Verdict > 0   ? "#7ee08f"
                                            : line->Verdict < 0 ? "#ff8a80"
                                                                : "#dfeaf6"));
}

// The note's visibility is the on-screen record of staleness, judged against this window so a
// hidden parent does not matter.
bool TfrmNeuralNetExtend::ResultsMarkedStale() const { return StaleNote->isVisibleTo(this); }

void TfrmNeuralNetExtend::ShowResultTexts()
{
    const auto show = [](auto* box, const std::string& text) { SetFittedText(box, QString::fromStdString(text)); };
    for (const bool shortTerm : {true, false}) {
        // Index 0 holds the short-term texts and 1 the long-term ones.
        const calc::TShownResult& shown = Model.Shown[shortTerm ? 0 : 1];
        (shortTerm ? Label1 : Label2)->setText(QString::fromStdString(shown.Percentages));
        show(shortTerm ? PredictedPriceShortStaticText : PredictedPriceLongStaticText, shown.Predicted);
        show(shortTerm ? StopLossShortStaticText : StopLossLongStaticText, shown.StopLoss);
        show(shortTerm ? TakeProfitShortStaticText : TakeProfitLongStaticText, shown.TakeProfit);
    }
}

void TfrmNeuralNetExtend::ShowResult(bool shortTerm)
{
    // The pictures are set before the area is shown, and ShowResultArea then rebuilds the
    // accessible names from them.
    ShowSignalPictures(shortTerm, shortTerm ? Model.ShortSignal : Model.LongSignal);
    ShowResultArea(shortTerm, true);
}

// All three pictures of a term use the same signal word; only the large one is asked for at
// kLargeSignalSize.
void TfrmNeuralNetExtend::ShowSignalPictures(bool shortTerm, std::int32_t signal)
{
    (shortTerm ? Image4 : Image5)->setPixmap(ui::Artwork(QString("signal_") + SignalName(signal), kLargeSignalSize));
    (shortTerm ? Image7 : Image8) = ui::Artwork(QString("badge_") + SignalName(signal));
    (shortTerm ? Image20 : Image21)->setPixmap(ui::Artwork(QString("small_") + SignalName(signal)));
}

void TfrmNeuralNetExtend::ShowResultArea(bool shortTerm, bool visible)
{
    for (QWidget* part : std::initializer_list<QWidget*>{shortTerm ? static_cast<QWidget*>(PaintBox1) : PaintBox2,
                                                         shortTerm ? Image30 : Image31, shortTerm ? Image4 : Image5,
                                                         shortTerm ? Image20 : Image21}) {
        part->setVisible(visible);
        // Repaints each part even when its visibility did not change.
        part->update();
    }
    // The names depend on whether Image4 or Image5 is hidden, so they follow every change here.
    ShowAccessibleResults();
}

void TfrmNeuralNetExtend::ShowAccessibleResults()
{
    const auto signalText = [](std::int32_t signal) {
        return signal == calc::kBuy ? "BUY" : signal == calc::kSell ? "SELL" : "NOTRADE";
    };
    for (const bool shortTerm : {true, false}) {
        // A term counts as shown when its large picture is not hidden; otherwise its name reads
        // "signal: none".
        const bool shown = !(shortTerm ? Image4 : Image5)->isHidden();
        const QString term = shortTerm ? "Short-term" : "Long-term";
        const float buy = shortTerm ? Model.ShortBuyPercent : Model.LongBuyPercent;
        const float sell = shortTerm ? Model.ShortSellPercent : Model.LongSellPercent;
        const QString name = shown ? QString("%1 signal: %2, buy %3 %, sell %4 %")
                                         .arg(term, signalText(shortTerm ? Model.ShortSignal : Model.LongSignal))
                                         .arg(static_cast<double>(buy), 0, 'f', 2)
                                         .arg(static_cast<double>(sell), 0, 'f', 2)
                                   : QString("%1 signal: none").arg(term);
        (shortTerm ? Image4 : Image5)->setAccessibleName(name);
        (shortTerm ? Image20 : Image21)->setAccessibleName(name);
        const WavUtils::TVector& series = shortTerm ? Model.ShortSeries : Model.LongSeries;
        // Lower-cases the term and then capitalises the first letter: "Short-term" gives
        // "Short-term prices and prediction".
        QString chart = QString("%1 prices and prediction").arg(term.toLower());
        chart[0] = chart[0].toUpper();
        // The trend compares the last two values, the last being the prediction: 1.10 then 1.12
        // gives ", rising"; it needs a shown signal and at least two values.
        if (shown && series.size() >= 2) {
            const double last = series[series.size() - 2];
            const double predicted = series[series.size() - 1];
            chart += predicted > last ? ", rising" : predicted < last ? ", falling" : ", level";
        }
        (shortTerm ? PaintBox1 : PaintBox2)->setAccessibleDescription(chart);
    }
}
