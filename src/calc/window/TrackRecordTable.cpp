/*
 * A table with one row per trade kind and one column per summary figure. Every header's tooltip
 * joins its title and meaning. Every cell item is made once in the constructor; Show only rewrites
 * texts taken from the backtest summary texts, then fits the columns again. The height is fixed so
 * every row shows without a vertical scroll bar. It grows by a horizontal bar's height while the
 * columns overflow, and FitHeight reruns whenever that bar's range changes.
 */
#include "calc/window/TrackRecordTable.h"

#include "backtest/SummaryTexts.h"

#include <QHeaderView>
#include <QScrollBar>
#include <iterator>

namespace {

// An int, since Qt indexes rows with int.
constexpr int kKinds = static_cast<int>(std::size(backtest::kTradeKinds));

// A header's title, and the meaning its tooltip adds.
struct TColumn {
    const char* Title;
    const char* Meaning;
};
// The command line's columns, in its order.
const TColumn kColumns[] = {
    {"buy", "steps whose signal was BUY"},
    {"sell", "steps whose signal was SELL"},
    {"notrade", "steps whose signal was NOTRADE: no trade"},
    {"won", "trades whose take-profit level a close reached first"},
    {"lost", "trades whose stop-loss level a close reached first"},
    {"open", "trades that reached neither level within the horizon"},
    {"win rate", "won trades over decided (won or lost) trades"},
    {"95% interval", "the 95 % Wilson score interval of the win rate: the rates the decided trades make likely"},
    {"pips/trade", "total pips over every trade, open ones at their move to the horizon"},
    {"total pips", "the pips of every trade added up: won, lost, and open ones at their move to the horizon"},
    {"drawdown", "largest fall of the running total of pips from a peak, trade by trade in bar order"},
    {"profit factor", "won pips over lost pips; - when no trade was lost"},
    {"expectancy", "mean pips of a decided (won or lost) trade"},
    {"losing streak", "most lost trades in a row; open trades do not end one"},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
// Keeps this table as long as backtest::kTableColumns.
static_assert(std::size(kColumns) == std::size(backtest::kTableColumns));

// What each row's trades are, in the order of backtest::kTradeKinds.
const char* const kKindMeanings[] = {
    "the short-term signal, from the ten newest prices",
    "the long-term signal, from up to the fifty newest prices; its levels 1.5 times as far",
    "BUY or SELL at random, with the short term's levels: what luck alone gives",
    "BUY at every step, with the short term's levels: what the market's drift alone gives",
};
static_assert(std::size(kKindMeanings) == std::size(backtest::kTradeKinds));

// Formats one summary with backtest::kTableDecimals, through SummaryTextsOf and TableCellsOf, into
// the row's cell texts.
QStringList Cells(const backtest::TSummary& summary)
{
    QStringList cells;
    for (const std::string& cell :
         backtest::TableCellsOf(backtest::SummaryTextsOf("", summary, backtest::kTableDecimals))) {
        cells << QString::fromStdString(cell);
    }
    return cells;
}

}  // namespace

TTrackRecordTable::TTrackRecordTable(QWidget* parent) : QTableWidget(kKinds, kColumnCount, parent)
{
    setObjectName("Table");
    setAccessibleName("Track record by kind of signal");
    for (int c = 0; c < kColumnCount; ++c) {
        auto* header = new QTableWidgetItem(kColumns[c].Title);
        header->setToolTip(QString(kColumns[c].Title) + ": " + kColumns[c].Meaning);
        setHorizontalHeaderItem(c, header);
    }
    for (int r = 0; r < kKinds; ++r) {
        auto* header = new QTableWidgetItem(backtest::kTradeKinds[r].Name);
        header->setToolTip(QString(backtest::kTradeKinds[r].Name) + ": " + kKindMeanings[r]);
        setVerticalHeaderItem(r, header);
        // Every cell gets an item now, so Show can use item(r, c) directly.
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
    }
    // Read-only; a click selects one whole row.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns are fitted before the last one is set to stretch over the rest of the width.
    FitColumns();
    horizontalHeader()->setStretchLastSection(true);
    // Never needed: FitHeight makes room for every row.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FitHeight();
    // A window too narrow for the columns gets a scroll bar below the rows, and room for it.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { FitHeight(); });
}

void TTrackRecordTable::FitHeight()
{
    // A scroll range above 0 means the columns overflow, so the bar's height is added.
    const int bar = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(horizontalHeader()->sizeHint().height() + kKinds * verticalHeader()->defaultSectionSize() + bar +
                   2 * frameWidth());
}

// Finds a column by its header text, or returns -1 if none has it.
int TTrackRecordTable::Column(const QString& title) const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (horizontalHeaderItem(c)->text() == title) {
            return c;
        }
    }
    return -1;
}

void TTrackRecordTable::FitColumns()
{
    // The last column is skipped, since it stretches.
    for (int c = 0; c + 1 < columnCount(); ++c) {
        resizeColumnToContents(c);
    }
}

void TTrackRecordTable::Show(const backtest::TTrackRecordFigures& figures)
{
    for (int r = 0; r < kKinds; ++r) {
        // figures is read in row order. Only as many cells as Cells gives are written.
        const QStringList cells = Cells(figures[static_cast<std::size_t>(r)].Summary);
        for (int c = 0; c < cells.size(); ++c) {
            // A cell is set only when its text changes.
            if (QTableWidgetItem* cell = item(r, c); cell->text() != cells[c]) {
                cell->setText(cells[c]);
            }
        }
    }
    // New texts may be wider, so the columns are fitted again.
    FitColumns();
}
