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

void TfrmNeuralNetExtend::ShowTrackRecordLine(const backtest::TTrackRecordLine& line,
                                              const backtest::TTrackRecordKey& key)
{
    // A window that has moved on to another history or other settings keeps no line.
    if (Model.TakeTrackRecordLine(line, key)) {
        ShowState();
    }
}
