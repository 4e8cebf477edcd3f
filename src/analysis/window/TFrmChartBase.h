#pragma once

#include "analysis/CalculationSource.h"

#include <QDialog>
#include <QPixmap>
#include <QSet>
#include <cstdint>
#include <optional>

class QAction;
class QLabel;
QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE
namespace ui {
class ChartNavigation;
class DialogService;
class PictureButton;
}  // namespace ui

// What the two chart windows share: a fixed 870 x 593 window that stays on top, a strip of
// command pictures over `Chart1`, the chart's look, its navigation, a read-out of the position
// and price under the pointer, and copying or saving the chart as a picture.
class TFrmChartBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 870;
    static constexpr int kClientHeight = 593;
    static constexpr int kStripHeight = 50;

    // --- controls ---
    QLabel* StripImage;
    ui::PictureButton* BuildImage;
    ui::PictureButton* ZoomInImage;
    ui::PictureButton* ZoomOutImage;
    ui::PictureButton* OriginalZoomImage;
    ui::PictureButton* MoveUpImage;
    ui::PictureButton* MoveDownImage;
    ui::PictureButton* MoveLeftImage;
    ui::PictureButton* MoveRightImage;
    ui::PictureButton* ExitImage;
    QChartView* Chart1;
    QLabel* PositionReadout;
    QAction* CopyChartAction;
    QAction* SaveChartAction;
    ui::ChartNavigation* Navigation = nullptr;

    QChart* Chart() const;
    QValueAxis* LeftAxis() const { return leftAxis_; }
    QValueAxis* BottomAxis() const { return bottomAxis_; }
    // The left axis's value format, "0.0000" for 4 decimals; set by every Build.
    QString LeftAxisValueFormat() const { return leftAxisValueFormat_; }

    // --- handlers ---
    virtual void SetPeriod1Click() = 0;  // "Build lines"
    virtual void FormShow() = 0;         // every showing
    void Button1Click();                 // Zoom In
    void Button2Click();                 // Zoom Out
    void ToolButton7Click();             // Original zoom
    void ToolButton8Click();             // Move left
    void ToolButton9Click();             // Move right
    void ToolButton11Click();            // Move up
    void ToolButton12Click();            // Move down
    void Close1Click();

    // The chart as a picture, without the help picture and the read-out.
    QPixmap ChartPicture() const;

protected:
    TFrmChartBase(ui::DialogService& dialogs, QWidget* parent, const QString& name, const QString& caption,
                  analysis::TCalculationSource source);

    ui::DialogService& dialogs_;

    // A line series of the chart on the left and bottom axes; all come before StartNavigation.
    QLineSeries* AddSeries(const char* name, const QString& title, const QColor& color);
    void StartNavigation();
    // New points for a series of the chart; empty ones clear it.
    void SetPoints(QLineSeries* series, const QList<QPointF>& points);
    // The chart's help picture, in chart coordinates, in the right-hand column below the legend.
    ui::PictureButton* AddHelpPicture(const char* name, int left, int top);
    void MoveHelpPicture(ui::PictureButton* picture, int left, int top);
    // Places the legend for its listed titles and keeps the plot area clear of it.
    void LayoutRightColumn();
    void SetListedInLegend(QLineSeries* series, bool listed);
    bool ListedInLegend(QLineSeries* series) const { return !unlisted_.contains(series); }

    void SetLeftAxisFormat(std::int32_t decimals);
    // The active calculation window for a Build, its decimals already on the left axis; nullopt
    // after the "Error" message when there is none, or after `noDataText` when it has no prices.
    std::optional<analysis::TCalculationView> CalculationForBuild(const QString& noDataText);
    std::optional<analysis::TCalculationView> ActiveCalculation() const;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildStrip();
    void BuildChart();
    void ShowReadout(QPointF viewPos);
    ui::PictureButton* Picture(const char* name, const char* picture, const char* hint, int left, int top);

    analysis::TCalculationSource source_;
    QValueAxis* leftAxis_ = nullptr;
    QWidget* chartViewport_ = nullptr;
    QValueAxis* bottomAxis_ = nullptr;
    ui::PictureButton* helpPicture_ = nullptr;
    // Series left out of the legend; a marker reports itself hidden until the chart is shown.
    QSet<const QLineSeries*> unlisted_;
    QString leftAxisValueFormat_;
    std::int32_t readoutDecimals_ = 4;
};
