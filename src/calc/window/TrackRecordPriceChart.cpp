/*
 * Draws the closes of a history through TVisibleLine, and each trade of one kind as a triangle in
 * one of six scatter series, one per outcome and direction. The navigation starts before any of
 * these series is attached, so it gets only the extent, from bar 0 to the last and from the lowest
 * to the highest close. The closes, marks and selection ring are the chart's to draw. SetTrades
 * stores the trades, and DrawMarks picks those in view and thins them. DrawMarks runs again
 * whenever the bottom axis's range or the plot area changes. A click is turned into the nearest
 * trade by TradeNear.
 */
#include "calc/window/TrackRecordPriceChart.h"

#include "calc/window/VisibleLine.h"
#include "ui/ChartNavigation.h"

#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// More marks in view than this are thinned to what the plot can tell apart.
constexpr std::size_t kMostMarks = 2000;
// The marker size in pixels, and a quarter of the side of the triangle images.
constexpr int kMarkPixels = 11;
// A click picks the trade entered nearest to it within this many pixels.
constexpr double kClickReach = 8;

// A triangle pointing up (a BUY) or down (a SELL), filled with `colour` and outlined darker.
QImage Triangle(const QColor& colour, bool up)
{
    // Drawn at four times its size: the chart scales it down smoothly.
    constexpr int kSide = 4 * kMarkPixels;
    // A 44 × 44 image filled transparent, so only the triangle shows.
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tip sits 3 px from one edge and the base 5 px from the opposite one, which keeps the 4
    // px outline inside the image.
    const double tip = up ? 3 : kSide - 3;
    const double base = up ? kSide - 5 : 5;
    QPainterPath path;
    path.moveTo(kSide / 2.0, tip);
    path.lineTo(kSide - 3, base);
    path.lineTo(3, base);
    path.closeSubpath();
    // The outline keeps the fill's alpha, so a faint open mark has an equally faint edge.
    QColor edge = colour.darker(150);
    edge.setAlpha(colour.alpha());
    painter.setPen(QPen(edge, 4));
    painter.setBrush(colour);
    painter.drawPath(path);
    return image;
}

}  // namespace

TTrackRecordPriceChart::TTrackRecordPriceChart(QWidget* parent, ui::DialogService& dialogs, std::vector<double> history,
                                               std::int32_t decimals)
    : TTrackRecordChartView(parent, dialogs, "Closes")
{
    setObjectName("PriceChart");
    setAccessibleName("Closes of the history with the trades of the chosen kind");
    chart()->setObjectName("TrackRecordPriceChart");
    BottomAxis()->setLabelFormat("%.0f");
    BottomAxis()->setTitleText("bar");
    LeftAxis()->setTitleText("close");
    StartNavigation();
    // Bars are counted; a zoom in stops at a few points of the price.
    const int shown = std::clamp(decimals, 0, 10);
    SetTickPolicies({12, 1, -1, 1}, {8, 0, shown, std::pow(10.0, -shown)});

    closes_ = new QLineSeries(chart());
    closes_->setName("close");
    closes_->setPen(QPen(QColor("#546e7a"), 1.2));
    Attach(closes_);
    line_ = new TVisibleLine(chart(), closes_, BottomAxis());
    const QColor won("#2e7d32");
    const QColor lost("#c62828");
    const QColor open(158, 158, 158, 130);
    // Six looks, in pairs: won, lost and open, each as BUY and SELL. Both open looks share one
    // translucent grey.
    looks_ = {{backtest::TOutcome::Win, calc::kBuy, won},   {backtest::TOutcome::Win, calc::kSell, won},
              {backtest::TOutcome::Loss, calc::kBuy, lost}, {backtest::TOutcome::Loss, calc::kSell, lost},
              {backtest::TOutcome::Open, calc::kBuy, open}, {backtest::TOutcome::Open, calc::kSell, open}};
    for (TLook& look : looks_) {
        const bool buy = look.Signal == calc::kBuy;
        look.Series = new QScatterSeries(chart());
        look.Series->setName(look.Outcome == backtest::TOutcome::Open
                                 ? QString("open (faint)")
                                 : QString(buy ? "BUY " : "SELL ") +
                                       (look.Outcome == backtest::TOutcome::Win ? "won" : "lost"));
        look.Series->setMarkerSize(kMarkPixels);
        look.Series->setColor(look.Colour);
        look.Series->setBorderColor(look.Colour);
        // The triangle image replaces the scatter series' own marker.
        look.Series->setLightMarker(Triangle(look.Colour, buy));
        Attach(look.Series);
        // Only the open BUY series is listed, under the name "open (faint)".
        if (look.Outcome == backtest::TOutcome::Open && !buy) {
            Unlisted(look.Series);  // one entry says what a faint mark is
        }
    }
    AddMark();

    // An empty history sets no extent. Otherwise x runs from bar 0 to the last bar.
    const auto [low, high] = std::minmax_element(history.begin(), history.end());
    if (low != history.end()) {
        Navigation->SetData(Extent(), Corners(0, static_cast<double>(history.size() - 1), *low, *high));
    }
    line_->SetValues(std::move(history));
    // Which trades are in view, and the bucket width, depend on both the axis range and the plot
    // width.
    connect(BottomAxis(), &QValueAxis::rangeChanged, this, [this] { DrawMarks(); });
    connect(chart(), &QChart::plotAreaChanged, this, [this] { DrawMarks(); });
    connect(this, &TTrackRecordChartView::plotClicked, this, [this](QPointF value) {
        // The 8 px reach is turned into bars: at 4 px per bar it is 2 bars. With no width yet, it
        // is half a bar.
        const double pixels = PixelsPerUnit();
        if (const auto trade = TradeNear(trades_, value.x(), pixels > 0 ? kClickReach / pixels : 0.5)) {
            emit tradeClicked(*trade);
        }
    });
}

// The closes are held by the TVisibleLine, moved into it by the constructor.
const std::vector<double>& TTrackRecordPriceChart::History() const { return line_->Values(); }

QList<QPointF> TTrackRecordPriceChart::DrawnCloses() const { return closes_->points(); }

void TTrackRecordPriceChart::SetTrades(std::vector<TTrackRecordTrade> trades, const QString& kindName)
{
    trades_ = std::move(trades);
    chart()->setTitle("Closes, with the trades of the " + kindName + " signal");
    // A map's operator[] starts each count at 0, so an outcome with no trades shows 0.
    std::map<backtest::TOutcome, std::size_t> outcomes;
    for (const TTrackRecordTrade& trade : trades_) {
        ++outcomes[trade.Result.Outcome];
    }
    setAccessibleDescription(QString("%1 trades of the %2 signal: %3 won, %4 lost, %5 open")
                                 .arg(trades_.size())
                                 .arg(kindName)
                                 .arg(outcomes[backtest::TOutcome::Win])
                                 .arg(outcomes[backtest::TOutcome::Loss])
                                 .arg(outcomes[backtest::TOutcome::Open]));
    DrawMarks();
}

void TTrackRecordPriceChart::Select(std::optional<std::size_t> index, bool reveal)
{
    // An index past the trades clears the mark and never pans.
    if (index && *index < trades_.size()) {
        const TTrackRecordTrade& trade = trades_[*index];
        SetMark(QPointF(static_cast<double>(trade.Bar), trade.Price), reveal);
    } else {
        SetMark(std::nullopt, false);
    }
}

// Rebuilds each look's series from the trades in view. Both searches below need trades_ sorted by
// Bar.
void TTrackRecordPriceChart::DrawMarks()
{
    // The trades entered within the view, and one bar beyond each side for a mark on the edge.
    const auto first =
        std::lower_bound(trades_.begin(), trades_.end(), BottomAxis()->min() - 1,
                         [](const TTrackRecordTrade& t, double bar) { return static_cast<double>(t.Bar) < bar; });
    // With the axis at 100..200, for example, the trades on bars 99 through 201 are kept.
    const auto end =
        std::upper_bound(first, trades_.end(), BottomAxis()->max() + 1,
                         [](double bar, const TTrackRecordTrade& t) { return bar < static_cast<double>(t.Bar); });
    // With too many, a bucket of bars a power of two wide, counted from the first bar so that a
    // pan does not change which marks stay, keeps each look's lowest and highest.
    std::size_t bucket = 1;
    // Thinning starts only when more than kMostMarks trades of all looks are in view together.
    if (static_cast<std::size_t>(end - first) > kMostMarks) {
        const double bars = BottomAxis()->max() - BottomAxis()->min();
        const double width = std::max(1.0, chart()->plotArea().width());
        // The bucket doubles until it holds at least one pixel's worth of bars. With 10000 bars
        // over 600 px, it goes 1, 2, 4, 8, 16 (9600 < 10000), then stops at 32.
        while (static_cast<double>(bucket) * width < bars) {
            bucket *= 2;
        }
    }
    for (TLook& look : looks_) {
        QList<QPointF> points;
        const auto add = [&points](const TTrackRecordTrade& t) {
            points << QPointF(static_cast<double>(t.Bar), t.Price);
        };
        const TTrackRecordTrade* low = nullptr;
        const TTrackRecordTrade* high = nullptr;
        // Adds the bucket's lowest and highest in bar order, or one point when a single trade is
        // both.
        const auto flush = [&] {
            if (low != nullptr) {
                add(low->Bar <= high->Bar ? *low : *high);
                if (low != high) {
                    add(low->Bar <= high->Bar ? *high : *low);
                }
            }
            low = high = nullptr;
        };
        for (auto t = first; t != end; ++t) {
            if (t->Result.Outcome != look.Outcome || t->Result.Signal != look.Signal) {
                continue;
            }
            if (bucket == 1) {
                add(*t);
                continue;
            }
            // A bucket is Bar / bucket, counted from bar 0: with a bucket of 32, bars 0 to 31
            // share one. A trade of this look in another bucket ends the current one.
            if (low != nullptr && low->Bar / bucket != t->Bar / bucket) {
                flush();
            }
            // Strict comparisons keep the earlier trade on a tie.
            low = low == nullptr || t->Price < low->Price ? &*t : low;
            high = high == nullptr || t->Price > high->Price ? &*t : high;
        }
        // Ends the last bucket.
        flush();
        // The series is replaced only when its points differ from those drawn.
        if (points != look.Series->points()) {
            look.Series->replace(points);
        }
    }
}

// Gathers every look's drawn points and turns each x back into a bar. The sort orders them by bar;
// marks on the same bar have no fixed order.
std::vector<TTrackRecordPriceChart::TDrawnMark> TTrackRecordPriceChart::DrawnMarks() const
{
    std::vector<TDrawnMark> marks;
    for (const TLook& look : looks_) {
        for (const QPointF& p : look.Series->points()) {
            marks.push_back({static_cast<std::size_t>(p.x()), p.y(), look.Outcome, look.Signal, look.Colour});
        }
    }
    std::sort(marks.begin(), marks.end(), [](const TDrawnMark& a, const TDrawnMark& b) { return a.Bar < b.Bar; });
    return marks;
}
