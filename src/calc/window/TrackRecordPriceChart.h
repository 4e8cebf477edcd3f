#pragma once

#include "calc/window/TrackRecordChartView.h"
#include "calc/window/TrackRecordTrades.h"

#include <QColor>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TVisibleLine;

// The closes of the history a track record ran on, with the trades of one kind marked where they
// were entered: a triangle up for a BUY, down for a SELL, green where it won, red where it lost,
// grey and faint where it was still open at the horizon. Only the marks in view are drawn; where
// more are in view than the plot can tell apart, each pixel's worth of one look keeps its lowest
// and highest.
class TTrackRecordPriceChart : public TTrackRecordChartView {
    Q_OBJECT
public:
    TTrackRecordPriceChart(QWidget* parent, ui::DialogService& dialogs, std::vector<double> history,
                           std::int32_t decimals);

    // `kindName` says whose trades they are ("short").
    void SetTrades(std::vector<TTrackRecordTrade> trades, const QString& kindName);
    // Marks trade `index` (from 0) of those set, nullopt clears the mark. With `reveal`, a zoomed
    // chart moves to it.
    void Select(std::optional<std::size_t> index, bool reveal);

    // --- read-only, for tests ---
    const std::vector<double>& History() const;
    // The points of the close line as drawn now.
    QList<QPointF> DrawnCloses() const;
    // The marks as drawn now, in bar order.
    struct TDrawnMark {
        std::size_t Bar = 0;
        double Price = 0;
        backtest::TOutcome Outcome = backtest::TOutcome::NoTrade;
        std::int32_t Signal = 0;
        QColor Colour;
    };
    std::vector<TDrawnMark> DrawnMarks() const;

signals:
    // A click picked trade `index` (from 0) of those set.
    void tradeClicked(std::size_t index);

private:
    // One look of a mark: an outcome and a direction.
    struct TLook {
        backtest::TOutcome Outcome;
        std::int32_t Signal;
        QColor Colour;
        QScatterSeries* Series = nullptr;
    };
    void DrawMarks();

    QLineSeries* closes_ = nullptr;
    TVisibleLine* line_ = nullptr;
    std::vector<TLook> looks_;
    std::vector<TTrackRecordTrade> trades_;
};
