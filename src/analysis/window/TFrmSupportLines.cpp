/*
 * Draws the support-and-resistance chart: the price series, refilled from outside through
 * RefillSeries1, and three two-point lines fitted by BuildLines over the stretch in Module. A
 * label in the strip names whose prices are shown. RefillSeries1 clears that name, and
 * SetSeriesOrigin restores it only for the very prices last refilled, watching the named window so
 * the text can say when it has closed.
 */
#include "analysis/window/TFrmSupportLines.h"

#include "analysis/window/TFrmSetLinesPeriod.h"
#include "ui/ChartNavigation.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PictureButton.h"

#include <QLabel>
#include <QLineSeries>

namespace {

const char* const kNoDataText = "No data loaded. To build Support/Resistance levels you should first load\r\n"
                                "the price data into Vantrell using \"Load\" command from main menu";
const char* const kHelpText =
    "Here you can automatically calculate and build trend line, support and resistance levels, "
    "zoom and pan the graph.\r\nPress Build Graph Button and set the calculation period.";
constexpr int kBalloonVisibleMs = 500000;

QList<QPointF> Points(const analysis::TLineSegment& segment)
{
    return {{segment.From.X, segment.From.Y}, {segment.To.X, segment.To.Y}};
}

}  // namespace

TFrmSupportLines::TFrmSupportLines(ui::DialogService& dialogs, QWidget* parent, analysis::TCalculationSource source)
    : TFrmChartBase(dialogs, parent, "FrmSupportLines", "Support & Resistance Levels", std::move(source))
{
    PeriodDialog = new TFrmSetLinesPeriod(this);
    Series1 = AddSeries("Series1", "Price", QColor(0, 0, 255));
    Series2 = AddSeries("Series2", "Trend Line", QColor(0, 128, 0));
    Series3 = AddSeries("Series3", "Support Level", QColor(255, 0, 0));
    Series4 = AddSeries("Series4", "Resistance Level", QColor(128, 0, 255));
    StartNavigation();
    Image4 = AddHelpPicture("Image4", 753, 129);
    // In the strip, right of the commands.
    SeriesOrigin = new QLabel(this);
    SeriesOrigin->setObjectName("SeriesOrigin");
    SeriesOrigin->setGeometry(432, 8, 424, 33);
    SeriesOrigin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SeriesOrigin->setWordWrap(true);
    SeriesOrigin->setStyleSheet("color: white; background: transparent;");
    SeriesOrigin->setAccessibleName("Prices shown");
    // The label stays hidden until an origin is known for prices on the chart.
    SeriesOrigin->hide();
    ui::ConnectGuarded(Image4, &ui::PictureButton::clicked, this, dialogs_, [this] { Image4Click(); });
    FormCreate();
}

void TFrmSupportLines::FormCreate()
{
    for (QLineSeries* series : {Series1, Series2, Series3, Series4}) {
        QPen pen = series->pen();
        pen.setWidth(3);
        series->setPen(pen);
    }
}

void TFrmSupportLines::RefillSeries1(const std::vector<double>& prices)
{
    // Until their window says whose they are, the prices are nobody's named.
    series1_ = prices;
    origin_.reset();
    originWindow_ = nullptr;
    ShowSeriesOrigin();
    // Prices are placed at x = position, so {1.20, 1.25} becomes (0, 1.20) and (1, 1.25).
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(prices.size()));
    for (std::size_t i = 0; i < prices.size(); ++i) {
        points.append(QPointF(static_cast<double>(i), prices[i]));
    }
    SetPoints(Series1, points);
}

void TFrmSupportLines::SetSeriesOrigin(const analysis::TPriceOrigin& origin, QObject* window,
                                       const std::vector<double>& prices)
{
    // The match is by value and in full, so a report for prices refilled since, even with a single
    // value changed, is ignored.
    if (prices != series1_) {
        return;  // not the prices on the chart
    }
    origin_ = origin;
    // Only a new window moves the watch: the old destroyed connection is cut, so a later closing
    // of that window no longer updates this label.
    if (originWindow_ != window) {
        disconnect(originClosed_);
        originWindow_ = window;
        if (window != nullptr) {
            // Queued: the window's pointer is cleared once it is gone.
            originClosed_ = connect(
                window, &QObject::destroyed, this, [this] { ShowSeriesOrigin(); }, Qt::QueuedConnection);
        }
    }
    ShowSeriesOrigin();
}

void TFrmSupportLines::ShowSeriesOrigin()
{
    // The label shows only with an origin and at least one point; the text is rebuilt each time,
    // so a closed window, seen as a null originWindow_, reaches the text.
    const bool shown = origin_.has_value() && Series1->count() > 0;
    if (shown) {
        SeriesOrigin->setText(QString::fromStdString(analysis::PriceOriginText(*origin_, originWindow_ == nullptr)));
    }
    SeriesOrigin->setVisible(shown);
}

void TFrmSupportLines::FormShow()
{
    // Each showing drops the fitted lines, which a new Build draws again; the price series itself
    // stays as last refilled.
    SetPoints(Series2, {});
    SetPoints(Series3, {});
    SetPoints(Series4, {});
    // Prices of a calculation window that has been closed since are not shown.
    if (!ActiveCalculation()) {
        SetPoints(Series1, {});
        series1_.clear();
        origin_.reset();
    }
    ShowSeriesOrigin();
    Navigation->RestoreZoom();
}

void TFrmSupportLines::SetPeriod1Click()
{
    const std::optional<analysis::TCalculationView> calc = CalculationForBuild(kNoDataText);
    if (!calc) {
        return;
    }
    // Only OK stores the stretch in Module; after Cancel the lines are still built, using the
    // stretch kept from before.
    if (dialogs_.Exec(*PeriodDialog) == QDialog::Accepted) {
        Module.StartPeriod = PeriodDialog->StartPeriod();
        Module.EndPeriod = PeriodDialog->EndPeriod();
    }
    // The lines fit the active window's long-term prices, not series1_, which RefillSeries1 may
    // have set to other prices.
    BuildLines(calc->LongLoadedSeries);
}

void TFrmSupportLines::BuildLines(const std::vector<double>& prices)
{
    const analysis::TLinesFit fit = analysis::BuildLines(Module, prices);
    SetPoints(Series2, Points(fit.Trend));
    SetPoints(Series3, Points(fit.Support));
    SetPoints(Series4, Points(fit.Resistance));
}

void TFrmSupportLines::Image4Click() { dialogs_.BalloonHint(Image4, "Help", kHelpText, kBalloonVisibleMs); }
