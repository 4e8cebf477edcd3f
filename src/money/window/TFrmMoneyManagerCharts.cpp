// The money manager's three charts: no axes, no title, a clear back wall, the legend below.
#include "money/window/TFrmMoneyManager.h"

#include "runtime/Convert.h"

#include <QGraphicsLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace {

constexpr double kPieRadius = 40;
const char* const kTextColor = "#dbe8f7";

QFont ChartFont()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    return font;
}

QValueAxis* ValueAxis(QChart* chart)
{
    const auto axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

}  // namespace

QChartView* TFrmMoneyManager::ChartView(QWidget* page, const char* name, int left, int top, int width, int height)
{
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartFont());
    chart->legend()->setLabelColor(QColor(kTextColor));
    chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);

    auto* view = new QChartView(chart, page);
    view->setObjectName(name);
    view->setGeometry(left, top, width, height);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet("background: transparent;");
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setRubberBand(QChartView::NoRubberBand);
    // A picture of the figures beside it: neither the view nor its viewport takes the focus.
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    return view;
}

QBarSeries* TFrmMoneyManager::AddBarSeries(QChartView* view, const QString& title)
{
    auto* series = new QBarSeries;
    series->setName(title);
    series->setBarWidth(0.9);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // Every bar holds its value as shown, so Qt's 15 significant digits write it exactly.
    series->setLabelsPrecision(15);
    view->chart()->addSeries(series);
    // Hidden axes: all bars side by side in one category, and room above them for their values.
    auto* category = new QBarCategoryAxis;
    category->append(title);
    category->setVisible(false);
    view->chart()->addAxis(category, Qt::AlignBottom);
    series->attachAxis(category);
    auto* axis = new QValueAxis;
    axis->setVisible(false);
    view->chart()->addAxis(axis, Qt::AlignLeft);
    series->attachAxis(axis);
    return series;
}

void TFrmMoneyManager::ClearBars(QChartView* view, QBarSeries* series)
{
    series->clear();
    ValueAxis(view->chart())->setRange(0, 1);
}

void TFrmMoneyManager::ShowBars(QChartView* view, QBarSeries* series, const std::vector<TBar>& bars,
                                std::int32_t decimals, bool valuesInLegend)
{
    series->clear();
    double low = 0;
    double high = 0;
    QStringList texts;
    for (const TBar& bar : bars) {
        const std::string text = money::FormatBarValue(bar.Value, decimals);
        texts << QString::fromStdString(text);
        auto* set = new QBarSet(bar.Label);
        set->setColor(QColor(bar.Color));
        set->setBorderColor(QColor(bar.Color).darker(130));
        set->setLabelColor(Qt::white);
        set->setLabelFont(ChartFont());
        const double shown = rt::StrToFloat(text);
        set->append(shown);
        series->append(set);
        low = std::min(low, shown);
        high = std::max(high, shown);
    }
    if (low == high) {
        high = 1;
    }
    // A fifth more on each side with bars, for the values written beyond their ends.
    ValueAxis(view->chart())->setRange(low + low / 5, high + high / 5);
    if (valuesInLegend) {
        const QList<QLegendMarker*> markers = view->chart()->legend()->markers(series);
        for (qsizetype i = 0; i < markers.size() && i < texts.size(); ++i) {
            markers[i]->setLabel(bars[static_cast<std::size_t>(i)].Label + " " + texts[i]);
        }
    }
}

void TFrmMoneyManager::BuildPieChart()
{
    Chart3 = ChartView(TabSheet3, "Chart3", 332, 39, 178, 173);
    Series4 = new QPieSeries;
    Series4->setObjectName("Series4");
    Series4->setName("Risk / Reward");
    Chart3->chart()->addSeries(Series4);
    // Qt sizes a pie relative to the plot area; a radius of 40 pixels follows it.
    QChart* chart = Chart3->chart();
    connect(chart, &QChart::plotAreaChanged, Series4, [this](const QRectF& area) {
        const double side = std::min(area.width(), area.height());
        Series4->setPieSize(side > 0 ? std::min(1.0, 2 * kPieRadius / side) : 0.5);
    });
}

void TFrmMoneyManager::ShowPie(double riskPips, double rewardPips)
{
    const money::TPieShares shares = money::PieShares(riskPips, rewardPips);
    Series4->clear();
    // The slices hold the shares: their sum stays finite whatever the pips.
    QPieSlice* risk = Series4->append("Risk", shares.Risk);
    QPieSlice* reward = Series4->append("Reward", shares.Reward);
    const struct {
        QPieSlice* slice;
        const char* color;
        double share;
        double pips;
    } slices[] = {{risk, "#e5533d", shares.Risk, riskPips}, {reward, "#34c06b", shares.Reward, rewardPips}};
    for (const auto& s : slices) {
        s.slice->setColor(QColor(s.color));
        s.slice->setBorderColor(QColor(s.color).darker(130));
        s.slice->setLabel(QString::fromStdString(money::PercentText(s.share)));
        s.slice->setLabelColor(Qt::white);
        s.slice->setLabelFont(ChartFont());
        s.slice->setLabelVisible(true);
    }
    // The legend lists the pips; set after the slice labels, which would otherwise replace them.
    const QList<QLegendMarker*> markers = Chart3->chart()->legend()->markers(Series4);
    for (qsizetype i = 0; i < markers.size() && i < 2; ++i) {
        markers[i]->setLabel(QString(i == 0 ? "Risk " : "Reward ") +
                             QString::fromStdString(money::FormatBarValue(slices[i].pips, 2)));
    }
}
