// Results on screen that belong to earlier inputs: they stay visible, shaded, under a note that
// says so, until the next Calculate puts results of the inputs in the boxes there.

#include "calc/window/TfrmNeuralNetExtend.h"

#include <QLabel>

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
    resultsShown_ = !(ShortTermNoData && LongTermNoData);
}

void TfrmNeuralNetExtend::HideStaleMarks()
{
    for (QLabel* shade : StaleShades) {
        shade->hide();
    }
    StaleNote->hide();
}
