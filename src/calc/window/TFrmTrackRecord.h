#pragma once

#include "backtest/TrackRecord.h"
#include "backtest/TrackRecordRun.h"

#include <QDialog>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class TTeachingCounter;
QT_BEGIN_NAMESPACE
class QChartView;
class QLineSeries;
QT_END_NAMESPACE
namespace ui {
class ChartNavigation;
class DialogService;
}  // namespace ui

// How the signal has done on a history, with its settings: the walk-forward test of the command
// line, run on worker threads while the program stays usable, its figures beside a coin flip and
// always buying, and the cumulative pips of each trade by trade.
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
    QTableWidget* Table;
    QChartView* Chart;
    ui::ChartNavigation* Navigation = nullptr;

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
    void BuildChart();
    // Takes the batches the workers have finished and shows what changed.
    void Poll();
    void ShowFigures();
    void FitColumns();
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

    std::vector<QLineSeries*> curves_;     // short, long, coin flip, always buy
    std::vector<QLineSeries*> drawdowns_;  // each curve's deepest fall, peak to trough
};
