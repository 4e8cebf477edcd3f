#pragma once

#include "backtest/TrackRecord.h"
#include "backtest/TrackRecordRun.h"
#include "calc/window/TrackRecordEquityChart.h"
#include "calc/window/TrackRecordPriceChart.h"
#include "calc/window/TrackRecordTable.h"
#include "calc/window/TrackRecordTrades.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class TTeachingCounter;
namespace ui {
class DialogService;
}  // namespace ui

// How the signal has done on a history, with its settings: the walk-forward test of the command
// line, run on worker threads while the program stays usable, its figures beside a coin flip and
// always buying, the cumulative pips of each trade by trade, and the history's closes with the
// trades of one kind where they were entered. A trade picked on either chart, or by its number,
// is marked on both.
class TFrmTrackRecord : public QDialog {
    Q_OBJECT
public:
    TFrmTrackRecord(ui::DialogService& dialogs, backtest::TTrackRecordInput input, TTeachingCounter* lock,
                    QWidget* parent = nullptr);
    ~TFrmTrackRecord() override;

    // --- controls ---
    QLabel* Header;
    QSpinBox* StepBox;
    QSpinBox* HorizonBox;
    QSpinBox* SeedBox;
    QPushButton* RunButton;
    QPushButton* CancelButton;
    QPushButton* ExportButton;
    QProgressBar* Progress;
    QLabel* Status;
    TTrackRecordTable* Table;
    QComboBox* KindBox;  // whose trades the price chart shows and a click picks
    QSpinBox* TradeBox;  // the selected trade's number among them; 0 none
    QLabel* TradeText;   // what the selected trade did
    TTrackRecordEquityChart* Chart;
    TTrackRecordPriceChart* PriceChart;

    // The test the boxes ask for.
    backtest::TBacktestOptions Options() const;
    // Starts the test; refused (with a message) while a calculation window teaches.
    void RunClick();
    // No further batch starts; the figures so far stay.
    void CancelClick();
    bool Running() const { return run_.Running(); }
    // The steps done so far, in the order of their bars.
    std::vector<backtest::TStepResult> DoneSteps() const { return run_.DoneSteps(); }
    // The steps file of the test (all steps once it has finished).
    void ExportClick();
    // The trades of the chosen kind among the steps done, in bar order, and the selected one.
    const std::vector<TTrackRecordTrade>& Trades() const { return trades_; }
    std::optional<std::size_t> SelectedTrade() const;

signals:
    // A test has finished (not cancelled, not failed): its line, for the history and settings of `key`.
    void lineReady(const backtest::TTrackRecordLine& line, const backtest::TTrackRecordKey& key);
    // A test ended: finished, cancelled or failed.
    void testEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape: a running test is stopped only if the user says so; otherwise the window closes.
    void reject() override;

private:
    ui::DialogService& dialogs_;
    void BuildControls();
    void BuildTradeControls(QWidget* content);
    // Takes the batches the workers have finished and shows what changed.
    void Poll();
    void ShowFigures();
    void ShowKind(int kind);
    // The trades of the chosen kind to the charts; the selected one stays selected.
    void ShowTrades(const std::vector<backtest::TStepResult>& steps);
    // Where a selection came from: the chart it was made on is not moved, nor are both when new
    // steps came.
    enum class TFrom { Box, Equity, Prices, Refresh };
    void SelectTrade(std::optional<std::size_t> index, TFrom from);
    void EndTest();
    // What the calculation windows locked by the test say.
    QString LockReason() const { return "A track record is running on " + QString::fromStdString(input_.Name); }

    TTeachingCounter* counter_;
    backtest::TTrackRecordInput input_;
    backtest::TTrackRecordKey key_;  // the settings the test runs with, and the history's hash: its line's key

    backtest::TTrackRecordRun run_;
    bool changed_ = false;  // steps came since the figures were shown
    bool holdsLock_ = false;
    bool closeWhenEnded_ = false;
    QTimer* timer_;
    double lastFigures_ = 0;  // the run's seconds when the figures were shown

    std::size_t kind_ = 0;  // in the order of backtest::kTradeKinds
    std::vector<TTrackRecordTrade> trades_;
    // The selected trade by its bar: trades are numbered anew as steps come in any order.
    std::optional<std::size_t> selectedBar_;
};
