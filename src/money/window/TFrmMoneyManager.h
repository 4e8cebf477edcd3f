#pragma once

#include "money/MoneyMath.h"
#include "money/OrderSignal.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QChartView;
class QBarSeries;
class QPieSeries;
namespace ui {
class DialogService;
class PictureButton;
}  // namespace ui

// The money manager: a three-page wizard over pictures, 521 x 266, that sizes a trade from the
// account, the risk and the order prices. A single instance lives as long as the program; closing
// only hides it, so fields, page and results wait for the next showing.
class TFrmMoneyManager : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 521;
    static constexpr int kClientHeight = 266;

    // Takes the decimals from the settings file at `settingsFile`.
    TFrmMoneyManager(ui::DialogService& dialogs, std::string settingsFile, QWidget* parent = nullptr);
    ~TFrmMoneyManager() override;

    // The short-term and long-term signals of the active calculation window. Without it, or
    // when it gives nothing, "Short Term" and "Long Term" are refused as for an uncalculated window.
    money::TSignalSource SignalSource;

    // Price decimals from the settings file, read at every showing; 0 until the first one.
    std::int32_t ManagerDecimals = 0;
    std::int32_t PipFactor = 0;
    // What the last account step and the last calculation found.
    double RiskMoney = 0;
    double RiskPips = 0;
    double RewardPips = 0;
    double TradeRisk = 0;
    double TradeReward = 0;
    double ProfitRatio = 0;
    double LotsToTrade = 0;
    // The value format of the order bars, set by every order step.
    QString Chart2ValueFormat;

    // --- controls ---
    QStackedWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    // page 1, the account
    QLineEdit* AccountEdit;
    QComboBox* ComboBox2;
    QLineEdit* RiskEdit;
    QLineEdit* PipsCostEdit;
    QLabel* Label5;
    QChartView* Chart1;
    QBarSeries* Series1;
    ui::PictureButton* NextImage;
    ui::PictureButton* Image28;
    // page 2, the order
    QComboBox* ComboBox1;
    QLineEdit* OpenEdit;
    QLineEdit* LimitEdit;
    QLineEdit* StopLossEdit;
    QChartView* Chart2;
    QBarSeries* BarSeries1;
    ui::PictureButton* BackImage;  // on page 2 or page 3
    ui::PictureButton* CalculateImage;
    ui::PictureButton* Image4;
    // page 3, the results
    QLabel* RiskPipsLabel;
    QLabel* RewardPipsLabel;
    QLabel* TradeRiskLabel;
    QLabel* TradeRewardLabel;
    QLabel* ProfitRatioLabel;
    QLabel* LotsToTradeLabel;
    QChartView* Chart3;
    QPieSeries* Series4;
    ui::PictureButton* ResetImage;
    ui::PictureButton* FinishImage;
    ui::PictureButton* Image5;

    // --- handlers ---
    void FormCreate();
    // Re-reads the decimals; the main window calls it after its options dialog and whenever a
    // calculation window's decimals change, shown or not.
    void FormShow();
    void AccountEditChange();
    void ComboBox2Change();
    void OpenEditChange();
    void ComboBox1Change();
    void SpeedButton1Click();
    void NextImageClick();
    void CalculateImageClick();
    void BackImageClick();
    void FinishImageClick();
    void ResetImageClick();
    void Image28Click(ui::PictureButton* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ui::DialogService& dialogs_;
    const std::string settingsFile_;
    // A field as a whole number or a number; a bad text raises the conversion error naming it.
    static std::int32_t Whole(const QLineEdit* edit);
    static double Number(const QLineEdit* edit);
    void ShowError(const char* text);
    void MoveBackImage(QWidget* page);
    void ShowFigures(const money::TTradeFigures& figures);

    // The parts of the window, built page by page over the backgrounds.
    QWidget* Page(const char* name, const char* background);
    void BuildAccountPage();
    void BuildOrderPage();
    void BuildResultsPage();
    void ConnectHandlers();
    QLineEdit* LineEdit(QWidget* page, const char* name, const char* text, int left, int top, int width);
    QComboBox* ComboBox(QWidget* page, const char* name, const QStringList& items, int left, int top, int width);
    QLabel* ResultLabel(const char* name, int left, int top, int pixelSize);
    ui::PictureButton* Picture(QWidget* page, const char* name, const char* picture, const char* hint, int left,
                               int top);
    ui::PictureButton* HelpPicture(QWidget* page, const char* name, int tag, int left, int top);

    // The charts (TFrmMoneyManagerCharts.cpp).
    struct TBar {
        QString Label;
        double Value;
        const char* Color;
    };
    static QChartView* ChartView(QWidget* page, const char* name, int left, int top, int width, int height);
    static QBarSeries* AddBarSeries(QChartView* view, const QString& title);
    // Replaces the bars; the value on each bar, and in the legend when `valuesInLegend`, uses
    // at most `decimals` decimals.
    static void ShowBars(QChartView* view, QBarSeries* series, const std::vector<TBar>& bars, std::int32_t decimals,
                         bool valuesInLegend);
    static void ClearBars(QChartView* view, QBarSeries* series);
    void BuildPieChart();
    void ShowPie(double riskPips, double rewardPips);
};
