/*
 * Draws one running-total curve of pips per trade kind, each with a dashed two-point line from the
 * peak to the trough of its largest drawdown, and a ring and vertical line on the selected trade
 * of the chosen kind. The drawdown lines are attached before StartNavigation, so the navigation
 * handles them. The curves are attached after it and drawn by TVisibleLine, and the mark is added
 * last so it lies on top. Show rebuilds every curve's totals and gives the navigation an extent
 * covering all of them, then reapplies the selection. A click is rounded to a trade number of the
 * chosen kind and sent on as tradeClicked.
 */
#include "calc/window/TrackRecordEquityChart.h"

#include "calc/window/VisibleLine.h"
#include "ui/ChartNavigation.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The static_assert below keeps the colour table as long as the list of kinds.
constexpr std::size_t kKinds = std::size(backtest::kTradeKinds);
// The colours of the kinds' curves.
const QColor kColours[] = {QColor("#2e7d32"), QColor("#1565c0"), QColor("#8d6e63"), QColor("#ef6c00")};
static_assert(std::size(kColours) == kKinds);

}  // namespace

TTrackRecordEquityChart::TTrackRecordEquityChart(QWidget* parent, ui::DialogService& dialogs)
    : TTrackRecordChartView(parent, dialogs, "Cumulative pips, trade by trade (dashed: the largest drawdown)")
{
    setObjectName("Chart");
    setAccessibleName("Cumulative pips, trade by trade");
    chart()->setObjectName("TrackRecordChart");
    BottomAxis()->setLabelFormat("%.0f");
    BottomAxis()->setTitleText("trade");
    LeftAxis()->setTitleText("pips");
    // Attached before the navigation starts, so the navigation draws these lines. They stay out of
    // the legend; the title explains the dashes.
    for (std::size_t k = 0; k < kKinds; ++k) {
        auto* fall = new QLineSeries(chart());
        fall->setPen(QPen(kColours[k], 2, Qt::DashLine));
        Attach(fall);
        Unlisted(fall);
        drawdowns_.push_back(fall);
    }
    StartNavigation();
    // Trades are counted: no tick between two of them; a zoom in stops at a tenth of a pip.
    SetTickPolicies({12, 1, -1, 1}, {8, 0, 0, 0.1});
    // Attached after the navigation starts, so each curve is the chart's to draw, through
    // TVisibleLine on the bottom axis.
    for (std::size_t k = 0; k < kKinds; ++k) {
        auto* curve = new QLineSeries(chart());
        curve->setName(backtest::kTradeKinds[k].Name);
        curve->setPen(QPen(kColours[k], 2));
        Attach(curve);
        curves_.push_back(new TVisibleLine(chart(), curve, BottomAxis()));
    }
    AddMark();
    // The click's x is rounded to the nearest trade, for example 3.4 to 3. Only 1 up to the last
    // trade counts, since index 0 of the totals is the start before the first trade.
    connect(this, &TTrackRecordChartView::plotClicked, this, [this](QPointF value) {
        const std::vector<double>& totals = Totals(kind_);
        const double trade = std::round(value.x());
        if (trade >= 1 && trade < static_cast<double>(totals.size())) {
            emit tradeClicked(static_cast<std::size_t>(trade));
        }
    });
}

const std::vector<double>& TTrackRecordEquityChart::Totals(std::size_t kind) const
{
    // A kind past the end reads the last kind's curve.
    return curves_[std::min(kind, kKinds - 1)]->Values();
}

void TTrackRecordEquityChart::Show(const backtest::TTrackRecordFigures& figures)
{
    std::vector<std::pair<QXYSeries*, QList<QPointF>>> lines;
    std::size_t trades = 0;
    double low = 0;
    double high = 0;
    for (std::size_t k = 0; k < kKinds; ++k) {
        const backtest::TEquityCurve& curve = figures[k].Curve;
        // Totals {0, 5, 3} from Pips {5, 3} put trade n at x = n.
        std::vector<double> totals{0.0};  // before the first trade
        totals.insert(totals.end(), curve.Pips.begin(), curve.Pips.end());
        trades = std::max(trades, curve.Pips.size());
        // low and high start at 0 and take every kind's extremes, so the extent always includes
        // zero.
        const auto [least, most] = std::minmax_element(totals.begin(), totals.end());
        low = std::min(low, *least);
        high = std::max(high, *most);
        QList<QPointF> fall;
        // Peak and Trough index the totals. With no drawdown the line gets no points.
        if (curve.Drawdown > 0) {
            fall << QPointF(static_cast<double>(curve.Peak), totals[curve.Peak])
                 << QPointF(static_cast<double>(curve.Trough), totals[curve.Trough]);
        }
        lines.emplace_back(drawdowns_[k], fall);
        curves_[k]->SetValues(std::move(totals));
    }
    // The extent runs from trade 0 to the longest kind's count, and from the lowest to the highest
    // total.
    lines.emplace_back(Extent(), Corners(0, static_cast<double>(trades), low, high));
    Navigation->SetData(lines);
    // Moves the mark onto the new total of the same trade, or clears it if that trade no longer
    // exists.
    Select(selected_, false);
}

void TTrackRecordEquityChart::SetKind(std::size_t kind)
{
    kind_ = std::min(kind, kKinds - 1);
    // Trade numbers belong to one kind, so a new kind clears the selection.
    Select(std::nullopt, false);
}

void TTrackRecordEquityChart::Select(std::optional<std::size_t> number, bool reveal)
{
    const std::vector<double>& totals = Totals(kind_);
    // A number is kept only if it indexes the chosen kind's totals.
    selected_ = number && *number < totals.size() ? number : std::nullopt;
    SetMark(selected_ ? std::optional(QPointF(static_cast<double>(*selected_), totals[*selected_])) : std::nullopt,
            reveal);
}
