#pragma once

#include "backtest/TrackRecord.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class TfrmNeuralNetExtend;
class TTeachingCounter;
QT_BEGIN_NAMESPACE
class QChartView;
class QLineSeries;
QT_END_NAMESPACE
namespace ui {
class ChartNavigation;
class DialogService;
}  // namespace ui

// How the signal has done on a calculation window's history, with its settings: the walk-forward
// test of the command line, run on worker threads while the program stays usable, its figures
// beside a coin flip and always buying, and the cumulative pips of each trade by trade.
class TFrmTrackRecord : public QDialog {
    Q_OBJECT
public:
    // Takes a copy of the window's history and settings: the test goes on if the window closes.
    TFrmTrackRecord(ui::DialogService& dialogs, TfrmNeuralNetExtend& source, TTeachingCounter* lock,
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
    bool Running() const { return worker_.joinable(); }
    // The steps done so far, in the order of their bars.
    std::vector<backtest::TStepResult> DoneSteps() const;
    // The steps file of the test (all steps once it has finished).
    void ExportClick();

signals:
    // A test ended: finished, cancelled or failed.
    void testEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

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
    QString LockReason() const { return "A track record is running on " + name_; }

    QPointer<TfrmNeuralNetExtend> source_;
    TTeachingCounter* counter_;
    std::vector<double> history_;
    QString name_;
    backtest::TTrackRecordKey key_;  // the settings the test runs with, and the history's hash: its line's key

    // The test under way.
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> ended_{false};
    std::mutex incomingLock_;
    std::vector<std::pair<std::size_t, std::vector<backtest::TStepResult>>> incoming_;
    std::exception_ptr error_;
    backtest::TBacktestOptions running_;
    std::vector<backtest::TStepResult> steps_;  // every step of the test; done_ says which are in
    std::vector<bool> done_;
    std::size_t doneCount_ = 0;
    bool changed_ = false;
    bool holdsLock_ = false;
    bool closeWhenEnded_ = false;
    QTimer* timer_;
    QElapsedTimer clock_;
    qint64 lastFigures_ = 0;

    std::vector<QLineSeries*> curves_;     // short, long, coin flip, always buy
    std::vector<QLineSeries*> drawdowns_;  // each curve's deepest fall, peak to trough
};
