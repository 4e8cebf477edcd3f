/*
 * Tests the track record window's results table, its price chart and the way the two charts share
 * a picked trade. The table test feeds hand-made steps with known pips through backtest::FiguresOf
 * and checks each cell against figures worked out by hand. The price chart test draws a large
 * made-up history and checks that thinning keeps only real closes and trades, within a bound set
 * by the plot's pixel width. The TrackRecordCharts fixture runs a real track record over synthetic
 * swings and waits for testEnded before any test reads DoneSteps, the marks or the table.
 */
#include "WindowTest.h"
#include "backtest/StepsFile.h"
#include "calc/window/TFrmTrackRecord.h"
#include "runtime/Convert.h"
#include "ui/ChartNavigation.h"

#include <QAbstractSeries>
#include <QChart>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace {

using backtest::TOutcome;

// The view position of a value on the chart's bottom and left axes.
QPoint ViewPos(QChartView* view, QPointF value)
{
    // mapToPosition needs a series to pick the axes. Once onAxes is set it stays set, so the first
    // visible series is used.
    QChart* chart = view->chart();
    QAbstractSeries* onAxes = nullptr;
    for (QAbstractSeries* series : chart->series()) {
        onAxes = onAxes != nullptr || !series->isVisible() ? onAxes : series;
    }
    return view->mapFromScene(chart->mapToScene(chart->mapToPosition(value, onAxes)));
}

// The centre of the plot area in view coordinates, used as the anchor for zooming and wheeling.
QPoint PlotCentre(QChartView* view)
{
    return view->mapFromScene(view->chart()->mapToScene(view->chart()->plotArea().center()));
}

// The plot width in whole pixels, rounded up. The thinning bounds in checkDrawn scale with it.
int PlotColumns(QChartView* view) { return static_cast<int>(std::ceil(view->chart()->plotArea().width())); }

// Hourly closes that swing around 1.30 by a few dozen pips, so that levels of 25 and 40 pips are
// reached both ways.
std::vector<double> Swings(int count)
{
    std::vector<double> prices;
    for (int i = 0; i < count; ++i) {
        // Three waves add up: 40 pips over about 18 bars, 15 pips flickering fast, and 20 pips
        // over about 126 bars. Together they reach at most 75 pips either way.
        prices.push_back(1.3 + 0.004 * std::sin(0.35 * i) + 0.0015 * std::cos(1.7 * i) + 0.002 * std::sin(0.05 * i));
    }
    return prices;
}

// Brace-initialised in the order signal, outcome, pips.
backtest::TTradeResult Trade(std::int32_t signal, TOutcome outcome, double pips) { return {signal, outcome, pips}; }

// ---------------------------------------------------------------------------------------------
// The table

// Figures worked out by hand from trades whose pips are given: the running total of the short
// term goes 30, 10, 15, -5, -25, 5 (a drawdown of 55 from 30 to -25), its losses come three in a
// row with an open trade among them, and its won and lost pips are 60 each.
TEST(TrackRecordTable, ShowsTheCommandLinesFiguresEachHeaderSayingWhatItCounts)
{
    const std::int32_t B = calc::kBuy;
    const std::int32_t S = calc::kSell;
    const std::int32_t N = calc::kNoTrade;
    // Short, long (1.5 times the levels: half pips), coin flip (never traded), always buy.
    const std::vector<std::vector<backtest::TTradeResult>> trades = {
        {Trade(B, TOutcome::Win, 30), Trade(S, TOutcome::Loss, -20), Trade(B, TOutcome::Open, 5),
         Trade(S, TOutcome::Loss, -20), Trade(B, TOutcome::Loss, -20), Trade(B, TOutcome::Win, 30),
         Trade(N, TOutcome::NoTrade, 0)},
        {Trade(B, TOutcome::Win, 45), Trade(S, TOutcome::Open, -7.5), Trade(N, TOutcome::NoTrade, 0),
         Trade(S, TOutcome::Win, 45), Trade(N, TOutcome::NoTrade, 0), Trade(N, TOutcome::NoTrade, 0),
         Trade(B, TOutcome::Open, 12.5)},
        std::vector<backtest::TTradeResult>(7, Trade(N, TOutcome::NoTrade, 0)),
        {Trade(B, TOutcome::Loss, -20), Trade(B, TOutcome::Loss, -20), Trade(B, TOutcome::Open, -3),
         Trade(B, TOutcome::Loss, -20), Trade(B, TOutcome::Win, 30), Trade(B, TOutcome::Loss, -20),
         Trade(B, TOutcome::Open, 0.5)},
    };
    // Each step holds one trade of every kind, taken from the same index in each row, with bars 50
    // to 56.
    std::vector<backtest::TStepResult> steps(7);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k].Bar = 50 + k;
        steps[k].Short = trades[0][k];
        steps[k].Long = trades[1][k];
        steps[k].CoinFlip = trades[2][k];
        steps[k].AlwaysBuy = trades[3][k];
    }
    TTrackRecordTable table(nullptr);
    // The short row works out as follows. There are 4 buys and 2 sells. Win rate is 2/(2+3) = 40%.
    // The open trade's 5 pips count towards a total of 5 over 6 trades, 0.83 each, but not towards
    // expectancy: (30−20−20−20+30)/5 = 0. The long row's running total is 45, 37.5, 82.5, 95, for
    // a drawdown of 7.5. The last row runs −20, −40, −43, −63, giving a drawdown of 63 from 0, a
    // profit factor of 30/80 ≈ 0.38 and an expectancy of −50/5 = −10.
    table.Show(backtest::FiguresOf(steps));

    struct Case {
        int Row;
        const char* Column;
        const char* Text;
    };
    const Case cases[] = {
        {0, "buy", "4"},
        {0, "sell", "2"},
        {0, "notrade", "1"},
        {0, "won", "2"},
        {0, "lost", "3"},
        {0, "open", "1"},
        {0, "win rate", "40.0%"},
        {0, "pips/trade", "0.83"},
        {0, "total pips", "5"},
        {0, "drawdown", "55"},
        {0, "profit factor", "1.00"},
        {0, "expectancy", "0.00"},
        {0, "losing streak", "3"},
        // No lost trade: no profit factor; half pips exactly.
        {1, "total pips", "95"},
        {1, "drawdown", "7.5"},
        {1, "profit factor", "-"},
        {1, "expectancy", "45.00"},
        {1, "pips/trade", "23.75"},
        {1, "losing streak", "0"},
        // No trade at all: nothing to rate.
        {2, "win rate", "-"},
        {2, "95% interval", "-"},
        {2, "pips/trade", "-"},
        {2, "total pips", "0"},
        {2, "profit factor", "-"},
        {2, "expectancy", "-"},
        // A total that only falls: the drawdown counts from 0, before the first trade.
        {3, "total pips", "-52.5"},
        {3, "drawdown", "63"},
        {3, "profit factor", "0.38"},
        {3, "expectancy", "-10.00"},
        {3, "losing streak", "3"},
    };
    for (const Case& c : cases) {
        // The column is looked up by its header title. A title the table lacks fails here, before
        // item() is used.
        const int column = table.Column(c.Column);
        ASSERT_GE(column, 0) << c.Column;
        EXPECT_EQ(table.item(c.Row, column)->text().toStdString(), c.Text) << c.Row << " " << c.Column;
    }
    // The short row has 2 wins among 5 decided trades, so its interval is checked against the
    // core's own computation, not against hand figures.
    const backtest::TInterval interval = backtest::WilsonInterval(2, 5);
    EXPECT_EQ(table.item(0, table.Column("95% interval"))->text().toStdString(),
              rt::FormatFixed(100 * interval.Low, 1) + "%.." + rt::FormatFixed(100 * interval.High, 1) + "%");

    // Every column says what it counts, in the words the command line's help uses.
    const std::map<std::string, std::string> meanings = {
        {"won", "won: trades whose take-profit level a close reached first"},
        {"pips/trade", "pips/trade: total pips over every trade, open ones at their move to the horizon"},
        {"drawdown", "drawdown: largest fall of the running total of pips from a peak"},
        {"profit factor", "profit factor: won pips over lost pips"},
        {"expectancy", "expectancy: mean pips of a decided (won or lost) trade"},
        {"losing streak", "losing streak: most lost trades in a row; open trades do not end one"},
        {"95% interval", "95% interval: the 95 % Wilson score interval of the win rate"},
    };
    for (int c = 0; c < table.columnCount(); ++c) {
        const QString title = table.horizontalHeaderItem(c)->text();
        const QString tip = table.horizontalHeaderItem(c)->toolTip();
        // Every tooltip starts with "title: " and carries more than a dozen characters of meaning
        // beyond the title.
        EXPECT_TRUE(tip.startsWith(title + ": ") && tip.size() > title.size() + 12) << tip.toStdString();
        if (const auto m = meanings.find(title.toStdString()); m != meanings.end()) {
            EXPECT_TRUE(tip.startsWith(QString::fromStdString(m->second))) << tip.toStdString();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The price chart

// 100,000 closes and 20,000 trades: the chart draws what is in view, at most two points and two
// marks of each look a pixel, and every one of them a close or a trade as it is.
TEST(TrackRecordPriceChart, DrawsWhatIsInViewAndNoMore)
{
    constexpr int kBars = 100000;
    std::vector<double> history;
    std::uint64_t state = 12345;
    double price = 100;
    for (int i = 0; i < kBars; ++i) {
        // A 64-bit linear congruential step. Its top 24 bits, scaled into [0, 1), give a move of
        // up to ±0.1 per bar, and each price is rounded to cents.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        price += (static_cast<double>(state >> 40) / 16777216.0 - 0.5) * 0.2;
        history.push_back(std::round(price * 100) / 100);
    }
    history[77777] = 400;  // a typo's spike, which no thinning may lose
    ui::ScriptedDialogService dialogs;
    TTrackRecordPriceChart chart(nullptr, dialogs, history, 2);
    chart.resize(900, 420);
    chart.show();
    QApplication::processEvents();
    std::vector<TTrackRecordTrade> trades;
    // One trade every 5 bars from bar 60, which makes 19,988 trades. The outcome cycles with bar %
    // 3, and the signal alternates with the bar's parity.
    for (std::size_t bar = 60; bar < kBars; bar += 5) {
        const TOutcome outcome = bar % 3 == 0 ? TOutcome::Win : bar % 3 == 1 ? TOutcome::Loss : TOutcome::Open;
        trades.push_back({bar, history[bar], Trade(bar % 2 == 0 ? calc::kBuy : calc::kSell, outcome, 0), 0});
    }
    // Every (bar, price) pair traded, so any drawn mark can be matched to a real trade.
    const std::set<std::pair<std::size_t, double>> traded = [&trades] {
        std::set<std::pair<std::size_t, double>> all;
        for (const TTrackRecordTrade& t : trades) {
            all.insert({t.Bar, t.Price});
        }
        return all;
    }();
    chart.SetTrades(trades, "short");
    EXPECT_EQ(chart.History(), history);

    const auto checkDrawn = [&](const char* when) {
        const QList<QPointF> closes = chart.DrawnCloses();
        const std::vector<TTrackRecordPriceChart::TDrawnMark> marks = chart.DrawnMarks();
        const int columns = PlotColumns(&chart);
        // About two closes per pixel column, plus a few at the edges. Marks may be six times that
        // bound.
        EXPECT_LE(closes.size(), 2 * columns + 4) << when;
        EXPECT_LE(marks.size(), static_cast<std::size_t>(6 * (2 * columns + 4))) << when;
        // Each drawn close must equal the history at its own bar: the thinning picks closes and
        // never averages or moves them.
        EXPECT_TRUE(std::all_of(closes.begin(), closes.end(), [&history](const QPointF& p) {
            return p.y() == history.at(static_cast<std::size_t>(p.x()));
        })) << when;
        EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [&traded](const TTrackRecordPriceChart::TDrawnMark& m) {
            return traded.contains({m.Bar, m.Price});
        })) << when;
        return closes;
    };
    const QList<QPointF> whole = checkDrawn("the whole history");
    // Even when thinned, the whole view keeps the first and last bars, the spike at 400 and the
    // minimum.
    EXPECT_EQ(whole.front().x(), 0);
    EXPECT_EQ(whole.back().x(), kBars - 1);
    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](const QPointF& p) { return p.y() == 400; }));
    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&history](const QPointF& p) {
        return p.y() == *std::min_element(history.begin(), history.end());
    }));

    // Zoomed in to a few dozen bars: every close and every trade there, nothing far beyond.
    chart.Navigation->ZoomAround(PlotCentre(&chart), 0.0004);
    QApplication::processEvents();
    const double from = chart.BottomAxis()->min();
    const double to = chart.BottomAxis()->max();
    ASSERT_LT(to - from, 100);
    const QList<QPointF> near = checkDrawn("zoomed in");
    // One bar beyond each edge of the view is drawn, with every bar between, so a line leaves the
    // plot at both sides.
    EXPECT_EQ(near.front().x(), std::floor(from) - 1);
    EXPECT_EQ(near.back().x(), std::ceil(to) + 1);
    EXPECT_EQ(near.size(), static_cast<qsizetype>(near.back().x() - near.front().x() + 1));
    std::size_t inView = 0;
    for (const TTrackRecordTrade& t : trades) {
        // Counts the trades within one bar of the view. The drawn marks must be exactly these.
        inView += static_cast<double>(t.Bar) >= from - 1 && static_cast<double>(t.Bar) <= to + 1 ? 1 : 0;
    }
    EXPECT_GT(inView, 0u);
    EXPECT_EQ(chart.DrawnMarks().size(), inView);

    // A thousand notches out come back to the whole history, thinned as before.
    QWidget* viewport = chart.viewport();
    const QPointF at = PlotCentre(&chart);
    for (int n = 0; n < 1000; ++n) {
        // An angle delta of −120 is one wheel notch towards the user, and is sent straight to the
        // viewport.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    QApplication::processEvents();
    // Zooming out stops at a view that covers at least the whole history.
    EXPECT_LE(chart.BottomAxis()->min(), 0);
    EXPECT_GE(chart.BottomAxis()->max(), kBars - 1);
    checkDrawn("after a thousand notches out");
}

// ---------------------------------------------------------------------------------------------
// The window after a test

class TrackRecordCharts : public WindowTest {
protected:
    TrackRecordCharts()
    {
        backtest::TTrackRecordInput input;
        input.History = Swings(220);
        // input.Settings is set here to {25, 40, 4}.
        input.Settings = {25, 40, 4};
        input.Name = "swings.csv";
        input.TimeFrame = "H1";
        window = new TFrmTrackRecord(dialogs, input, nullptr);
        window->resize(1000, 1100);
        window->show();
        window->StepBox->setValue(5);
        window->SeedBox->setValue(3);
        // The spy is set up before the click, so an end signal sent during the click is not
        // missed. The wait allows up to 180 seconds.
        QSignalSpy ended(window, &TFrmTrackRecord::testEnded);
        window->RunButton->click();
        EXPECT_TRUE(ended.wait(180000));
        steps = window->DoneSteps();
        QApplication::processEvents();
    }
    // The fixture owns the window and deletes it.
    ~TrackRecordCharts() override { delete window; }

    TFrmTrackRecord* window = nullptr;
    std::vector<backtest::TStepResult> steps;
};

TEST_F(TrackRecordCharts, ThePriceChartMarksEachTradeOfTheChosenKindByItsOutcome)
{
    ASSERT_EQ(steps.size(), backtest::StepCount(220, 5, 24));
    const std::vector<double>& history = window->PriceChart->History();
    ASSERT_EQ(history, Swings(220));
    const QList<QPointF> closes = window->PriceChart->DrawnCloses();
    // 220 closes fit in the plot's width, so every one of them is drawn without thinning.
    ASSERT_EQ(closes.size(), 220);
    for (const QPointF& p : closes) {
        EXPECT_EQ(p.y(), history[static_cast<std::size_t>(p.x())]);
    }

    // Each trade kind, chosen in the box, redraws the marks for that kind alone.
    for (int kind = 0; kind < window->KindBox->count(); ++kind) {
        window->KindBox->setCurrentIndex(kind);
        const auto which = backtest::kTradeKinds[kind].Which;
        std::vector<TTrackRecordPriceChart::TDrawnMark> marks = window->PriceChart->DrawnMarks();
        std::size_t decided = 0;
        std::size_t m = 0;
        for (const backtest::TStepResult& step : steps) {
            // The member pointer picks this kind's trade out of the step.
            const backtest::TTradeResult& trade = step.*which;
            if (trade.Signal == calc::kNoTrade) {
                continue;
            }
            decided += trade.Outcome != TOutcome::Open ? 1 : 0;
            ASSERT_LT(m, marks.size()) << backtest::kTradeKinds[kind].Name;
            // Marks come in step order, one for each step that traded, so they are walked in step
            // with the steps.
            const TTrackRecordPriceChart::TDrawnMark& mark = marks[m++];
            EXPECT_EQ(mark.Bar, step.Bar);
            EXPECT_EQ(mark.Price, history[step.Bar]);
            EXPECT_EQ(mark.Signal, trade.Signal);
            EXPECT_EQ(mark.Outcome, trade.Outcome);
            const QColor c = mark.Colour;
            switch (trade.Outcome) {
            case TOutcome::Win:
                EXPECT_TRUE(c.green() > c.red() && c.alpha() == 255) << c.name().toStdString();
                break;
            case TOutcome::Loss:
                EXPECT_TRUE(c.red() > c.green() && c.alpha() == 255) << c.name().toStdString();
                break;
            default:
                EXPECT_LT(c.alpha(), 200) << "an open trade is drawn faintly";
            }
        }
        EXPECT_EQ(m, marks.size()) << "one mark a trade: " << backtest::kTradeKinds[kind].Name;
        // Trades still open at the horizon are left out of the decided count, which must match the
        // core's summary.
        EXPECT_EQ(decided, backtest::Summarise(steps, which).Decided());
        EXPECT_TRUE(window->PriceChart->chart()->title().contains(backtest::kTradeKinds[kind].Name));
    }

    // The table shows the core's figures for the same steps.
    for (std::size_t r = 0; r < std::size(backtest::kTradeKinds); ++r) {
        const backtest::TSummary s = backtest::Summarise(steps, backtest::kTradeKinds[r].Which);
        // Reads a cell of row r, found by its column's title.
        const auto cell = [&](const char* column) {
            return window->Table->item(static_cast<int>(r), window->Table->Column(column))->text();
        };
        EXPECT_EQ(cell("total pips").toStdString(), backtest::PipsText(s.TotalPips));
        EXPECT_EQ(cell("drawdown").toStdString(), backtest::PipsText(s.Drawdown));
        EXPECT_EQ(cell("losing streak").toULongLong(), s.LongestLosingStreak);
        if (s.HasProfitFactor()) {
            EXPECT_NEAR(cell("profit factor").toDouble(), s.ProfitFactor(), 0.005);
        } else {
            EXPECT_EQ(cell("profit factor"), "-");
        }
        if (s.Decided() > 0) {
            EXPECT_NEAR(cell("expectancy").toDouble(), s.Expectancy(), 0.005);
        } else {
            EXPECT_EQ(cell("expectancy"), "-");
        }
    }
    // A row of the table picks its kind.
    window->Table->setCurrentCell(3, 0);
    EXPECT_EQ(window->KindBox->currentIndex(), 3);
}

TEST_F(TrackRecordCharts, ATradePickedOnEitherChartIsMarkedOnTheOther)
{
    window->KindBox->setCurrentIndex(2);  // the coin flip trades at every step, both ways
    const std::vector<TTrackRecordTrade>& trades = window->Trades();
    ASSERT_GE(trades.size(), 10u);
    const std::vector<double>& totals = window->Chart->Totals(2);
    // The totals start with a point before the first trade, so trade i's running total sits at
    // index i+1. Clicking (3, totals[3]) therefore picks trade 2, and TradeBox counts it from one
    // as 3.
    ASSERT_EQ(totals.size(), trades.size() + 1);
    EXPECT_FALSE(window->PriceChart->Mark());
    EXPECT_EQ(window->TradeBox->value(), 0);

    // A click on the cumulative pips of the third trade.
    QTest::mouseClick(window->Chart->viewport(), Qt::LeftButton, {}, ViewPos(window->Chart, QPointF(3, totals[3])));
    ASSERT_EQ(window->SelectedTrade(), 2u);
    EXPECT_EQ(window->Chart->Mark(), QPointF(3, totals[3]));
    EXPECT_EQ(window->PriceChart->Mark(), QPointF(static_cast<double>(trades[2].Bar), trades[2].Price));
    EXPECT_EQ(window->TradeBox->value(), 3);
    EXPECT_TRUE(window->TradeText->text().startsWith(QString("3 of %1: ").arg(trades.size())))
        << window->TradeText->text().toStdString();

    // Zoomed far from it, the price chart comes to the trade picked by its number.
    ui::ChartNavigation* prices = window->PriceChart->Navigation;
    // Zoomed to a tenth of the range around bar 60, so the last trade lies beyond the right edge
    // of the view.
    prices->ZoomAround(ViewPos(window->PriceChart, QPointF(60, window->PriceChart->History()[60])), 0.1);
    const std::size_t last = trades.size() - 1;
    ASSERT_GT(static_cast<double>(trades[last].Bar), window->PriceChart->BottomAxis()->max());
    // TradeBox counts from one, so last+1 picks the last trade. The price chart then centres on
    // its bar and keeps its price in view.
    window->TradeBox->setValue(static_cast<int>(last + 1));
    const QValueAxis* bars = window->PriceChart->BottomAxis();
    EXPECT_NEAR((bars->min() + bars->max()) / 2, static_cast<double>(trades[last].Bar), 1e-6);
    const QValueAxis* closes = window->PriceChart->LeftAxis();
    EXPECT_TRUE(trades[last].Price >= closes->min() && trades[last].Price <= closes->max());
    EXPECT_EQ(window->Chart->Mark(), QPointF(static_cast<double>(last + 1), totals[last + 1]));

    // A click on a trade's mark on the price chart marks its point of the cumulative pips.
    prices->RestoreZoom();
    // Zoom is restored first, so this trade's mark is in view and the click can land on it.
    const std::size_t before = last - 1;
    QApplication::processEvents();
    QTest::mouseClick(
        window->PriceChart->viewport(), Qt::LeftButton, {},
        ViewPos(window->PriceChart, QPointF(static_cast<double>(trades[before].Bar), trades[before].Price)));
    ASSERT_EQ(window->SelectedTrade(), before);
    EXPECT_EQ(window->Chart->Mark(), QPointF(static_cast<double>(before + 1), totals[before + 1]));
    EXPECT_EQ(window->TradeBox->value(), static_cast<int>(before + 1));

    // Another kind's trades are others: nothing stays marked.
    window->KindBox->setCurrentIndex(3);
    EXPECT_FALSE(window->SelectedTrade());
    EXPECT_FALSE(window->PriceChart->Mark());
    EXPECT_FALSE(window->Chart->Mark());
    EXPECT_EQ(window->TradeBox->value(), 0);
}

}  // namespace
