/*
 * Builds the moving-average chart. On every showing, the average is cleared and the price series
 * is refilled from the active calculation window's long-term prices. "Build lines" asks the
 * settings dialog for a type, period and shift, computes the average with BuildMA, and draws it as
 * the second series. Both series are added before StartNavigation, and the average stays out of
 * the legend until its first build.
 */
#include "analysis/window/TFrmMovingAverage.h"

#include "analysis/MovingAverage.h"
#include "analysis/window/TFrmSetMAOptions.h"
#include "ui/ChartNavigation.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PictureButton.h"

#include <QChart>
#include <QLineSeries>

namespace {

const char* const kNoDataText = "No data loaded. To build Moving Average graph you should first load\r\n"
                                "the price data into Vantrell using \"Load\" command from main menu";
const char* const kHelpText = "Here you can automatically calculate and build various Moving Average values, zoom and "
                              "pan the graph.\r\nPress Build Graph Button and set the parameters.";
constexpr int kBalloonVisibleMs = 500000;

}  // namespace

TFrmMovingAverage::TFrmMovingAverage(ui::DialogService& dialogs, QWidget* parent, analysis::TCalculationSource source)
    : TFrmChartBase(dialogs, parent, "FrmMovingAverage", "Moving Average", std::move(source))
{
    SettingsDialog = new TFrmSetMAOptions(this);
    Series1 = AddSeries("Series1", "Price", QColor(0, 0, 255));
    Series3 = AddSeries("Series3", "SMA", QColor(255, 0, 0));
    StartNavigation();
    imgHelp = AddHelpPicture("imgHelp", kHelpLeft, kHelpTop);
    ui::ConnectGuarded(imgHelp, &ui::PictureButton::clicked, this, dialogs_, [this] { imgHelpClick(); });
    FormCreate();
}

void TFrmMovingAverage::FormCreate()
{
    for (QLineSeries* series : {Series1, Series3}) {
        QPen pen = series->pen();
        pen.setWidth(3);
        series->setPen(pen);
    }
    SetListedInLegend(Series3, false);
}

// x is the price's position in the vector, so prices {1.20, 1.25} with first 0 become (0, 1.20)
// and (1, 1.25); this window only ever passes 0 as first.
void TFrmMovingAverage::FillPriceSeries(const std::vector<double>& prices, std::size_t first)
{
    QList<QPointF> points;
    for (std::size_t i = first; i < prices.size(); ++i) {
        points.append(QPointF(static_cast<double>(i), prices[i]));
    }
    SetPoints(Series1, points);
}

void TFrmMovingAverage::FormShow()
{
    // The previous average is dropped on each showing; with no active window the price series is
    // emptied too, and the zoom goes back to its original.
    SetPoints(Series3, {});
    const std::optional<analysis::TCalculationView> calc = ActiveCalculation();
    FillPriceSeries(calc ? calc->LongLoadedSeries : std::vector<double>{}, 0);
    Navigation->RestoreZoom();
}

void TFrmMovingAverage::SetPeriod1Click()
{
    const std::optional<analysis::TCalculationView> calc = CalculationForBuild(kNoDataText);
    if (!calc) {
        return;
    }
    // Cancel leaves the chart as it was, including the average and its legend entry.
    if (dialogs_.Exec(*SettingsDialog) != QDialog::Accepted) {
        return;
    }
    SetListedInLegend(Series3, true);
    const analysis::TMAType type = SettingsDialog->Type();
    MoveHelpPicture(imgHelp, type == analysis::TMAType::Smoothed ? kHelpLeftSmoothed : kHelpLeft, kHelpTop);

    const std::vector<analysis::TMAPoint> average =
        analysis::BuildMA(type, SettingsDialog->Period(), SettingsDialog->Shift(), calc->LongLoadedSeries);
    // The average's title follows the chosen type, and LayoutRightColumn then re-places the legend
    // for that title and keeps the plot area clear of it.
    Series3->setName(analysis::MATitle(type));
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(average.size()));
    for (const analysis::TMAPoint& p : average) {
        points.append(QPointF(p.X, p.Y));
    }
    SetPoints(Series3, points);
    LayoutRightColumn();
}

void TFrmMovingAverage::imgHelpClick() { dialogs_.BalloonHint(imgHelp, "Help", kHelpText, kBalloonVisibleMs); }
