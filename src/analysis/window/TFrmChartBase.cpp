/*
 * Base dialog for the chart windows: a fixed-size window with a strip of picture buttons above a
 * Qt chart. The chart has left and bottom value axes, a legend detached into a right-hand column,
 * and a position read-out that follows the mouse. The constructor builds the strip and then the
 * chart. StartNavigation must run before SetPoints and the zoom and pan handlers, which use
 * Navigation without a check. Derived windows add series with AddSeries and fetch data through
 * CalculationForBuild. That call also sets the price decimals for the axis labels, the tick
 * policies and the read-out.
 */
#include "analysis/window/TFrmChartBase.h"

#include "analysis/AxisFormat.h"
#include "ui/AxisTicks.h"
#include "ui/ChartNavigation.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PictureButton.h"
#include "ui/SavePicture.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QShowEvent>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Shown when the source reports no calculation window.
const char* const kNoCalculationText = "Open a calculation window with prices first.";

// The chart's right side is a column for the legend, the help picture and the read-out; the
// plot area ends left of the first two.
constexpr int kRightEdge = TFrmChartBase::kClientWidth - 6;
constexpr int kLegendTop = 10;
constexpr int kColumnGap = 14;
// The read-out sits low in the right column, 112 pixels wide, ending at the same right edge as the
// legend.
const QRect kReadoutPlace(kRightEdge - 112, 440, 112, 44);

// About eight price labels, on the left with at least the prices' decimals (deep in a zoom they take
// more); a zoom in stops at a few units of the prices' last decimal.
ui::TTickPolicy PricePolicy(ui::ChartNavigation::Axis axis, int decimals)
{
    // Decimals are clamped to 0..10 as the axis format clamps them. For 4 decimals the last field
    // is 10^-4 = 0.0001. Only the left axis gets the decimals; the other axes get -1.
    const int shown = std::clamp(decimals, 0, 10);
    return {8, 0, axis == ui::ChartNavigation::Axis::Left ? shown : -1, std::pow(10.0, -shown)};
}

QFont Font(const char* family, int points, bool bold)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

}  // namespace

TFrmChartBase::TFrmChartBase(ui::DialogService& dialogs, QWidget* parent, const QString& name, const QString& caption,
                             analysis::TCalculationSource source)
    : QDialog(parent), dialogs_(dialogs), source_(std::move(source))
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Client size is fixed; every child below is placed at absolute pixel positions within it.
    setFixedSize(kClientWidth, kClientHeight);
    setStyleSheet("TFrmChartBase { background: #10263f; }");
    BuildStrip();
    BuildChart();
}

ui::PictureButton* TFrmChartBase::Picture(const char* name, const char* picture, const char* hint, int left, int top)
{
    auto* button = new ui::PictureButton(this, name, picture, hint);
    button->move(left, top);
    return button;
}

void TFrmChartBase::BuildStrip()
{
    StripImage = new QLabel(this);
    StripImage->setObjectName("StripImage");
    StripImage->setPixmap(ui::Artwork("chart_strip"));
    StripImage->setGeometry(0, 0, kClientWidth, kStripHeight);
    BuildImage = Picture("BuildImage", "chart_build", "Build lines", 16, 8);
    ZoomInImage = Picture("ZoomInImage", "chart_zoom_in", "Zoom In", 120, 8);
    ZoomOutImage = Picture("ZoomOutImage", "chart_zoom_out", "Zoom Out", 154, 8);
    OriginalZoomImage = Picture("OriginalZoomImage", "chart_zoom_original", "Original zoom", 190, 8);
    MoveUpImage = Picture("MoveUpImage", "chart_move_up", "Move up", 233, 8);
    MoveDownImage = Picture("MoveDownImage", "chart_move_down", "Move down", 265, 8);
    MoveLeftImage = Picture("MoveLeftImage", "chart_move_left", "Move left", 299, 8);
    MoveRightImage = Picture("MoveRightImage", "chart_move_right", "Move right", 333, 8);
    ExitImage = Picture("ExitImage", "chart_close", "Close", 388, 8);

    // Every button runs through ConnectGuarded with the dialog service. Button1 zooms in, Button2
    // zooms out, ToolButton7 restores the zoom, 11 and 12 move up and down, and 8 and 9 move left
    // and right.
    ui::ConnectGuarded(BuildImage, &ui::PictureButton::clicked, this, dialogs_, [this] { SetPeriod1Click(); });
    ui::ConnectGuarded(ZoomInImage, &ui::PictureButton::clicked, this, dialogs_, [this] { Button1Click(); });
    ui::ConnectGuarded(ZoomOutImage, &ui::PictureButton::clicked, this, dialogs_, [this] { Button2Click(); });
    ui::ConnectGuarded(OriginalZoomImage, &ui::PictureButton::clicked, this, dialogs_, [this] { ToolButton7Click(); });
    ui::ConnectGuarded(MoveUpImage, &ui::PictureButton::clicked, this, dialogs_, [this] { ToolButton11Click(); });
    ui::ConnectGuarded(MoveDownImage, &ui::PictureButton::clicked, this, dialogs_, [this] { ToolButton12Click(); });
    ui::ConnectGuarded(MoveLeftImage, &ui::PictureButton::clicked, this, dialogs_, [this] { ToolButton8Click(); });
    ui::ConnectGuarded(MoveRightImage, &ui::PictureButton::clicked, this, dialogs_, [this] { ToolButton9Click(); });
    ui::ConnectGuarded(ExitImage, &ui::PictureButton::clicked, this, dialogs_, [this] { Close1Click(); });
}

void TFrmChartBase::BuildChart()
{
    auto* chart = new QChart;
    chart->setObjectName("Chart");
    // The background picture is the view's; the chart's own background stays clear.
    chart->setBackgroundBrush(Qt::NoBrush);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setAnimationOptions(QChart::NoAnimation);  // the navigation animates its zoom itself
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(Qt::white);  // the back wall
    chart->setPlotAreaBackgroundPen(QPen(QColor("#2f5684"), 1));
    // With zero layout margins, the gap around the plot area comes only from the margins
    // LayoutRightColumn sets.
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    QLegend* legend = chart->legend();
    legend->setVisible(true);
    legend->setAlignment(Qt::AlignRight);
    legend->setFont(Font("Tahoma", 8, true));
    legend->setLabelColor(Qt::black);
    legend->setMarkerShape(QLegend::MarkerShapeFromSeries);
    legend->setBackgroundVisible(true);
    legend->setBrush(Qt::white);
    legend->setPen(QPen(QColor("#2f5684"), 1));
    // Detached, the legend no longer takes part in the chart's layout; LayoutRightColumn sets its
    // geometry by hand.
    legend->detachFromChart();

    // Makes one value axis, parented to the chart, with dynamic ticks anchored at 0, and adds it
    // on the given side. All four sides get one; the right and top ones stay hidden.
    const auto axis = [chart](const char* name, Qt::Alignment side, bool shown) {
        auto* a = new QValueAxis(chart);
        a->setObjectName(name);
        a->setLabelsFont(Font("Arial Black", 8, false));
        a->setLabelsColor(Qt::white);
        a->setGridLineColor(QColor(0xd5, 0xdf, 0xea));
        a->setLinePenColor(QColor("#2f5684"));
        // A step that suits the axis's first range before the ticks follow the step at all.
        a->setTickInterval(ui::TickStep(a->max() - a->min(), {}));
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(0);
        a->setVisible(shown);
        chart->addAxis(a, side);
        return a;
    };
    // Only the left and bottom axes are kept, and AddSeries attaches every series to these two.
    leftAxis_ = axis("LeftAxis", Qt::AlignLeft, true);
    axis("RightAxis", Qt::AlignRight, false);
    axis("TopAxis", Qt::AlignTop, false);
    bottomAxis_ = axis("BottomAxis", Qt::AlignBottom, true);
    // Positions are whole numbers, so the bottom labels show no decimals.
    bottomAxis_->setLabelFormat("%.0f");
    // Four decimals until CalculationForBuild brings the calculation window's own.
    SetLeftAxisFormat(4);

    // The view takes the chart, which was created without a parent.
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName("Chart1");
    Chart1->setAccessibleName(windowTitle() + " chart");
    Chart1->setGeometry(0, kStripHeight, kClientWidth, kClientHeight - kStripHeight);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setBackgroundBrush(QBrush(ui::Artwork("chart_background")));
    chartViewport_ = Chart1->viewport();
    chartViewport_->installEventFilter(this);
    // Mouse tracking makes the viewport send moves with no button pressed, so the read-out follows
    // the pointer.
    chartViewport_->setMouseTracking(true);

    PositionReadout = new QLabel(Chart1);
    PositionReadout->setObjectName("PositionReadout");
    PositionReadout->setGeometry(kReadoutPlace);
    PositionReadout->setStyleSheet(
        "QLabel { color: white; background: rgba(29, 59, 94, 210); border: 1px solid #2f5684;"
        " border-radius: 4px; padding: 2px 5px; }");
    PositionReadout->setFont(Font("DejaVu Sans", 8, false));
    // Transparent for the mouse, the read-out never takes moves or clicks meant for the plot under
    // it.
    PositionReadout->setAttribute(Qt::WA_TransparentForMouseEvents);
    PositionReadout->hide();

    // Copy and save grab ChartPicture, so the read-out and the help pictures stay out of the saved
    // image.
    const ui::TChartPictureActions actions =
        ui::AddChartPictureActions(Chart1, this, dialogs_, [this] { return ChartPicture(); });
    CopyChartAction = actions.Copy;
    SaveChartAction = actions.Save;
}

QLineSeries* TFrmChartBase::AddSeries(const char* name, const QString& title, const QColor& color)
{
    // Each series is drawn 3 pixels wide with round ends and no point markers. It is added to the
    // chart before being attached to the bottom and left axes, so it scales with them.
    auto* series = new QLineSeries(Chart());
    series->setObjectName(name);
    series->setName(title);
    series->setPointsVisible(false);
    QPen pen(color, 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    series->setPen(pen);
    Chart()->addSeries(series);
    series->attachAxis(BottomAxis());
    series->attachAxis(LeftAxis());
    return series;
}

void TFrmChartBase::StartNavigation()
{
    // Created here rather than in the constructor; SetPoints and the zoom and pan handlers need it
    // to exist first.
    Navigation = new ui::ChartNavigation(Chart1);
    // About eight price labels; positions are whole numbers, so never a step below one.
    using Axis = ui::ChartNavigation::Axis;
    for (const Axis axis : {Axis::Left, Axis::Right}) {
        // Uses readoutDecimals_, so decimals set by SetLeftAxisFormat before this call still reach
        // the new policies.
        Navigation->SetTickPolicy(axis, PricePolicy(axis, readoutDecimals_));
    }
    for (const Axis axis : {Axis::Top, Axis::Bottom}) {
        Navigation->SetTickPolicy(axis, {12, 1, -1, 1});  // whole bars
    }
}

void TFrmChartBase::SetPoints(QLineSeries* series, const QList<QPointF>& points)
{
    // Points go through Navigation rather than straight into the series, and so need
    // StartNavigation first.
    Navigation->SetData(series, points);
}

ui::PictureButton* TFrmChartBase::AddHelpPicture(const char* name, int left, int top)
{
    // Parented to the chart view, so ChartPicture finds it among the view's direct children and
    // hides it.
    auto* help = new ui::PictureButton(Chart1, name, "chart_help", "Help");
    MoveHelpPicture(help, left, top);
    return help;
}

void TFrmChartBase::MoveHelpPicture(ui::PictureButton* picture, int left, int top)
{
    picture->move(left, top);
    // The help picture moved last is the one LayoutRightColumn keeps the plot area clear of.
    helpPicture_ = picture;
    LayoutRightColumn();
}

void TFrmChartBase::LayoutRightColumn()
{
    // The legend fits its visible titles, right-aligned; the plot area ends left of it and of
    // the help picture.
    QLegend* legend = Chart()->legend();
    const QFontMetrics metrics(legend->font());
    int widest = 0;
    int rows = 0;
    for (QLegendMarker* marker : legend->markers()) {
        // Series hidden with SetListedInLegend add neither width nor a row.
        if (!unlisted_.contains(qobject_cast<QLineSeries*>(marker->series()))) {
            widest = std::max(widest, metrics.horizontalAdvance(marker->label()));
            ++rows;
        }
    }
    // For a widest title of 60 pixels and a font 13 high, the legend is 60 + 26 + 40 = 126 wide;
    // two rows make it 2 * 21 + 24 = 66 high.
    const int width = widest + 2 * metrics.height() + 40;  // marker line, spacing and padding
    const int height = rows * (metrics.height() + 8) + 24;
    const int left = kRightEdge - width;
    legend->setGeometry(QRectF(left, kLegendTop, width, height));
    legend->update();
    // The column starts at whichever lies further left, the legend or the help picture. With the
    // 126-wide legend, left is kClientWidth - 132, so the right margin is 132 + 14 = 146.
    const int columnLeft = helpPicture_ != nullptr ? std::min(left, helpPicture_->x()) : left;
    // Margins rather than a fixed plot area: Qt Charts 6.4 leaves the white back wall where the
    // automatic layout put it when the plot area is fixed before the chart is first shown.
    Chart()->setMargins(QMargins(6, 18, kClientWidth - columnLeft + kColumnGap, 6));
}

void TFrmChartBase::SetListedInLegend(QLineSeries* series, bool listed)
{
    for (QLegendMarker* marker : Chart()->legend()->markers(series)) {
        // Hides the markers, not the series, so the line stays drawn; unlisted_ records which
        // series the layout leaves out.
        marker->setVisible(listed);
    }
    if (listed) {
        unlisted_.remove(series);
    } else {
        unlisted_.insert(series);
    }
    LayoutRightColumn();
}

QChart* TFrmChartBase::Chart() const { return Chart1->chart(); }

void TFrmChartBase::SetLeftAxisFormat(std::int32_t decimals)
{
    // Keeps the stored value format, the axis labels, the read-out's decimals and, once navigation
    // exists, the price tick policies in step for the same decimals.
    leftAxisValueFormat_ = QString::fromStdString(analysis::AxisValueFormat(decimals));
    LeftAxis()->setLabelFormat(QString::fromStdString(analysis::AxisLabelFormat(decimals)));
    readoutDecimals_ = decimals;
    if (Navigation != nullptr) {
        for (const auto axis : {ui::ChartNavigation::Axis::Left, ui::ChartNavigation::Axis::Right}) {
            Navigation->SetTickPolicy(axis, PricePolicy(axis, decimals));
        }
    }
}

std::optional<analysis::TCalculationView> TFrmChartBase::ActiveCalculation() const
{
    // With no source set, behaves as if no calculation window were open.
    return source_ ? source_() : std::nullopt;
}

std::optional<analysis::TCalculationView> TFrmChartBase::CalculationForBuild(const QString& noDataText)
{
    std::optional<analysis::TCalculationView> calc = ActiveCalculation();
    if (!calc) {
        dialogs_.MessageBox(this, "Error", kNoCalculationText, ui::MsgIcon::Error, ui::MsgButtons::Ok);
        return std::nullopt;
    }
    // The decimals are taken before the no-data check, so the axis follows the window even when
    // the build is refused.
    SetLeftAxisFormat(calc->Decimals);
    if (calc->LongTermNoData) {
        dialogs_.MessageBox(this, "Error", noDataText, ui::MsgIcon::Error, ui::MsgButtons::Ok);
        return std::nullopt;
    }
    return calc;
}

// ZoomByPercent with 110 zooms in and with 90 zooms out.
void TFrmChartBase::Button1Click() { Navigation->ZoomByPercent(110); }

void TFrmChartBase::Button2Click() { Navigation->ZoomByPercent(90); }

void TFrmChartBase::ToolButton7Click() { Navigation->RestoreZoom(); }

// Moving left pans by +10 and right by -10; vertically, up is -10 and down +10.
void TFrmChartBase::ToolButton8Click() { Navigation->PanHorizontal(10); }

void TFrmChartBase::ToolButton9Click() { Navigation->PanHorizontal(-10); }

void TFrmChartBase::ToolButton11Click() { Navigation->PanVertical(-10); }

void TFrmChartBase::ToolButton12Click() { Navigation->PanVertical(10); }

void TFrmChartBase::Close1Click() { close(); }

void TFrmChartBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window coming back from the task bar is not shown anew.
    if (!event->spontaneous()) {
        // FormShow runs guarded with the dialog service, as the button handlers are.
        ui::Guarded(this, dialogs_, [this] { FormShow(); });
    }
}

QPixmap TFrmChartBase::ChartPicture() const
{
    // Only overlays visible at the time are hidden and shown again afterwards, so one already
    // hidden stays hidden.
    QList<QWidget*> hidden;
    QList<QWidget*> overlays{PositionReadout};
    // Direct children only: the help pictures AddHelpPicture placed on the view.
    for (ui::PictureButton* picture : Chart1->findChildren<ui::PictureButton*>(Qt::FindDirectChildrenOnly)) {
        overlays << picture;
    }
    for (QWidget* overlay : overlays) {
        if (overlay->isVisibleTo(Chart1)) {
            overlay->hide();
            hidden << overlay;
        }
    }
    QPixmap picture = Chart1->grab();
    for (QWidget* child : hidden) {
        child->show();
    }
    return picture;
}

void TFrmChartBase::ShowReadout(QPointF viewPos)
{
    // With no navigation yet, or no value at the pointer as ValueAt judges it, the read-out hides.
    const std::optional<QPointF> value = Navigation != nullptr ? Navigation->ValueAt(viewPos) : std::nullopt;
    if (!value) {
        PositionReadout->hide();
        return;
    }
    // Position rounds to the nearest whole number. The price uses the C locale's decimal point and
    // the window's decimals clamped to 0..10, so 1.23456 with 4 decimals shows 1.2346.
    PositionReadout->setText(QString("Position %1\nPrice %2")
                                 .arg(std::lround(value->x()))
                                 .arg(QLocale::c().toString(value->y(), 'f', std::clamp(readoutDecimals_, 0, 10))));
    PositionReadout->show();
}

bool TFrmChartBase::eventFilter(QObject* watched, QEvent* event)
{
    // Compared with the stored viewport: while the chart is destroyed it is no longer a view.
    if (watched == chartViewport_) {
        if (event->type() == QEvent::MouseMove) {
            ShowReadout(static_cast<QMouseEvent*>(event)->position());
        } else if (event->type() == QEvent::Leave) {
            // Leaving the viewport hides the read-out, so no stale value stays on the chart.
            PositionReadout->hide();
        }
    }
    // Every event then passes on to QDialog's own filter, whatever was done with it here.
    return QDialog::eventFilter(watched, event);
}
