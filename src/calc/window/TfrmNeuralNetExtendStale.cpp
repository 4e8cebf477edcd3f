// Results on screen that belong to earlier inputs: they stay visible, shaded, under a note that
// says so, until the next Calculate puts results of the inputs in the boxes there.

#include "calc/window/TfrmNeuralNetExtend.h"

#include "backtest/StepsFile.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

const char* const kStaleNoteText = "For the previous prices: press Calculate";

}  // namespace

void TfrmNeuralNetExtend::BuildStaleMarks()
{
    // The results panel and the two chart panels of the background.
    const QRect places[] = {{560, 172, 434, 130}, {6, 310, 494, 333}, {500, 310, 494, 333}};
    for (std::size_t k = 0; k < StaleShades.size(); ++k) {
        auto* shade = new QLabel(this);
        shade->setObjectName(QString("StaleShade%1").arg(k + 1));
        shade->setGeometry(places[k]);
        shade->setStyleSheet("background: rgba(11, 26, 44, 165); border-radius: 8px;");
        // Clicks reach the help pictures underneath.
        shade->setAttribute(Qt::WA_TransparentForMouseEvents);
        shade->hide();
        StaleShades[k] = shade;
    }
    StaleNote = new QLabel(kStaleNoteText, this);
    StaleNote->setObjectName("StaleNote");
    StaleNote->setGeometry(680, 178, 306, 20);
    StaleNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaleNote->setStyleSheet("color: #f2c94c; font-weight: bold; background: transparent;");
    StaleNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    StaleNote->hide();
}

void TfrmNeuralNetExtend::MarkResultsStale()
{
    NotCalculated = true;
    ++priceChanges_;
    // The line goes with the history and settings it was made for; the stale note takes its place.
    if (trackRecordKey_ != TrackRecordKey()) {
        trackRecordKey_.reset();
    }
    TrackRecordLine->setVisible(false);
    if (resultsShown_ && !StaleNote->isVisibleTo(this)) {
        for (QLabel* shade : StaleShades) {
            shade->show();
            shade->raise();
        }
        StaleNote->show();
        StaleNote->raise();
    }
}

bool TfrmNeuralNetExtend::ResultsMarkedStale() const { return StaleNote->isVisibleTo(this); }

void TfrmNeuralNetExtend::MarkResultsCurrent()
{
    HideStaleMarks();
    TrackRecordLine->setVisible(trackRecordKey_ && trackRecordKey_ == TrackRecordKey());
    resultsShown_ = !(ShortTermNoData && LongTermNoData);
}

void TfrmNeuralNetExtend::HideStaleMarks()
{
    for (QLabel* shade : StaleShades) {
        shade->hide();
    }
    StaleNote->hide();
}

// --- the track record of the history ----------------------------------------------------------

QString TfrmNeuralNetExtend::TrackRecordHint() const
{
    return TrackRecordPossible() ? "Test the signal over the whole loaded history (Analyse > Track Record)"
                                 : QString::fromStdString(backtest::TooShortForTrackRecordText(history_.size()));
}

calc::TSignalSettings TfrmNeuralNetExtend::SignalSettings() const
{
    return {Whole(StopLossEdit), Whole(TakeProfitEdit), DecimalComboBox->currentIndex() + 1};
}

std::optional<backtest::TTrackRecordKey> TfrmNeuralNetExtend::TrackRecordKey() const
{
    try {
        return backtest::TTrackRecordKey{historyHash_, SignalSettings()};
    } catch (const std::exception&) {
        return std::nullopt;  // no track record is made for settings that are no numbers
    }
}

backtest::TTrackRecordInput TfrmNeuralNetExtend::TrackRecordInput() const
{
    // The title names the file the history came from, or the file it was saved to since.
    const QString title = windowTitle();
    const QString name = title.startsWith("Calculate - ") ? title.mid(12) : title;
    return {history_, SignalSettings(), name.toStdString(), TimeFrameComboBox->currentText().toStdString()};
}

void TfrmNeuralNetExtend::ShowTrackRecordLine(const backtest::TTrackRecordLine& line,
                                              const backtest::TTrackRecordKey& key)
{
    if (key != TrackRecordKey()) {
        return;  // the window has moved on to another history or other settings
    }
    trackRecordKey_ = key;
    TrackRecordLine->setToolTip(QString::fromStdString(line.Text));
    TrackRecordLine->setText(QString::fromStdString(line.Brief));
    TrackRecordLine->setStyleSheet(QString("color: %1; background: transparent;")
                                       .arg(line.Verdict > 0   ? "#7ee08f"
                                            : line.Verdict < 0 ? "#ff8a80"
                                                               : "#dfeaf6"));
    TrackRecordLine->setVisible(!ResultsMarkedStale());
}

void TfrmNeuralNetExtend::SetHistory(std::vector<double> prices)
{
    history_ = std::move(prices);
    // Hashed once here, not at every keystroke that asks whether the line still holds.
    historyHash_ = backtest::PricesHash(history_);
    TrackRecordButton->setEnabled(TrackRecordPossible());
    TrackRecordButton->setToolTip(TrackRecordHint());
    emit historyChanged();
}
