#pragma once

#include "backtest/TrackRecordRun.h"

#include <QTableWidget>

// The track record's figures, a row for each kind of trade, in the columns of the command line's
// table; each column's header says in its tooltip what it counts. As tall as its rows, it never
// scrolls down; it scrolls sideways when the window is narrower than its columns.
class TTrackRecordTable : public QTableWidget {
    Q_OBJECT
public:
    explicit TTrackRecordTable(QWidget* parent);

    // The column whose header reads `title` ("total pips"), or -1.
    int Column(const QString& title) const;
    void Show(const backtest::TTrackRecordFigures& figures);

private:
    // Once a refresh, not once a cell: a header that sizes itself to its contents after every
    // cell's change took most of a frame.
    void FitColumns();
    // As tall as the header and the rows, and a scroll bar when one shows.
    void FitHeight();
};
