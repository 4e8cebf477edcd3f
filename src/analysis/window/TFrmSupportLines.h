#pragma once

#include "analysis/SupportLines.h"
#include "analysis/window/TFrmChartBase.h"

#include <QPointer>
#include <optional>
#include <vector>

class TFrmSetLinesPeriod;

// The support-and-resistance window: the long-term prices with a least-squares trend line and
// parallel support and resistance levels over a chosen stretch.
class TFrmSupportLines : public TFrmChartBase {
    Q_OBJECT
public:
    // `source` gives the active calculation window whenever the window builds or shows. The
    // period dialog is created with the window and lives as long.
    TFrmSupportLines(ui::DialogService& dialogs, QWidget* parent, analysis::TCalculationSource source);

    TFrmSetLinesPeriod* PeriodDialog;
    // The stretch chosen last and the buffers of the last build, whichever calculation window
    // gave the prices.
    analysis::TLinesModule Module;
    QLineSeries* Series1;       // "Price"
    QLineSeries* Series2;       // "Trend Line"
    QLineSeries* Series3;       // "Support Level"
    QLineSeries* Series4;       // "Resistance Level"
    ui::PictureButton* Image4;  // help

    // The price series, written by calculations and imports: the prices at positions 0, 1, ...
    void RefillSeries1(const std::vector<double>& prices);
    // Whose prices those are, told by the calculation window `window` after it refilled the series
    // with `prices`; the line over the chart names them, and says when that window has closed.
    void SetSeriesOrigin(const analysis::TPriceOrigin& origin, QObject* window, const std::vector<double>& prices);
    QLabel* SeriesOrigin;

    void SetPeriod1Click() override;
    void FormShow() override;
    void Image4Click();

private:
    void FormCreate();
    void ShowSeriesOrigin();
    std::vector<double> series1_;  // the prices last refilled
    std::optional<analysis::TPriceOrigin> origin_;
    QPointer<QObject> originWindow_;
    QMetaObject::Connection originClosed_;
    void BuildLines(const std::vector<double>& prices);
};
