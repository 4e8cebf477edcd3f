#pragma once

#include "backtest/TrackRecordRun.h"
#include "calc/window/TrackRecordChartView.h"

#include <cstddef>
#include <optional>
#include <vector>

class TVisibleLine;

// The cumulative pips of each kind of trade, trade by trade, each with its largest drawdown
// dashed; the selected trade of the chosen kind is marked on its curve.
class TTrackRecordEquityChart : public TTrackRecordChartView {
    Q_OBJECT
public:
    TTrackRecordEquityChart(QWidget* parent, ui::DialogService& dialogs);

    void Show(const backtest::TTrackRecordFigures& figures);
    // The kind whose trades a click picks and the mark follows, in the order of backtest::kTradeKinds.
    void SetKind(std::size_t kind);
    // Marks trade `number` (from 1) of the chosen kind; nullopt clears the mark. With `reveal`, a
    // zoomed chart moves to it.
    void Select(std::optional<std::size_t> number, bool reveal);
    // The running totals a kind's curve is drawn from, 0 before its first trade.
    const std::vector<double>& Totals(std::size_t kind) const;

signals:
    // A click picked trade `number` (from 1) of the chosen kind.
    void tradeClicked(std::size_t number);

private:
    std::vector<TVisibleLine*> curves_;  // in the order of backtest::kTradeKinds
    std::vector<QLineSeries*> drawdowns_;
    std::size_t kind_ = 0;
    std::optional<std::size_t> selected_;
};
