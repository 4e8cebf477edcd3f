#pragma once

#include "analysis/window/TFrmChartBase.h"

#include <cstddef>
#include <vector>

class TFrmSetMAOptions;

// The moving-average window: the long-term prices of the active calculation window and one
// simple, exponential, smoothed or linear-weighted average of them.
class TFrmMovingAverage : public TFrmChartBase {
    Q_OBJECT
public:
    static constexpr int kHelpLeft = 797;
    static constexpr int kHelpLeftSmoothed = 766;  // clear of the longer "Smoothed MA" legend
    static constexpr int kHelpTop = 97;

    // `source` gives the active calculation window whenever the window builds or shows. The
    // settings dialog is created with the window and lives as long.
    TFrmMovingAverage(ui::DialogService& dialogs, QWidget* parent, analysis::TCalculationSource source);

    TFrmSetMAOptions* SettingsDialog;
    QLineSeries* Series1;  // "Price"
    QLineSeries* Series3;  // the average
    ui::PictureButton* imgHelp;

    void SetPeriod1Click() override;
    void FormShow() override;
    void imgHelpClick();

private:
    void FormCreate();
    void FillPriceSeries(const std::vector<double>& prices, std::size_t first);
};
