#pragma once

#include "backtest/StepsFile.h"
#include "backtest/TrackRecord.h"
#include "calc/CalcFile.h"
#include "calc/CalcRecord.h"
#include "calc/CalculateInputs.h"
#include "calc/SignalMath.h"
#include "calc/window/TeachingCounter.h"
#include "neural/NeuralNetExtended.h"
#include "runtime/Component.h"

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QProgressBar;
class QPushButton;
namespace ui {
class PaintBox;
class DialogService;
class PictureButton;
}  // namespace ui

// The calculation window: two price rows, the trade parameters and the results of one
// calculation, drawn as pictures over a fixed 1000 x 649 background.
class TfrmNeuralNetExtend : public QWidget, public TCalcRecord {
    Q_OBJECT
public:
    static constexpr int kBackgroundWidth = 1000;
    static constexpr int kBackgroundHeight = 649;
    // ComboBox1's place in "Manual" mode, and in the "From File" banner next to "change here".
    static constexpr QPoint kComboBox1Manual{304, 112};
    static constexpr QPoint kComboBox1Banner{432, 139};

    // Without a lock the window has one of its own.
    explicit TfrmNeuralNetExtend(ui::DialogService& dialogs, TTeachingCounter* lock = nullptr,
                                 QWidget* parent = nullptr);
    ~TfrmNeuralNetExtend() override;

    // Commands of the main window that the window's own pictures run.
    std::function<void()> OnOptionsCommand;
    std::function<void()> OnHelpCommand;
    // The money manager's refresh, run when the decimals change.
    std::function<void()> OnDecimalsChanged;
    // The support-and-resistance chart's price series, refilled by the long-term pipeline.
    std::function<void(const std::vector<double>&)> OnLongSeriesChanged;
    // The main window's Track record command, run by the Results panel's button.
    std::function<void()> OnTrackRecordCommand;

    // The two networks, short term and long term, owned by the window.
    rt::TComponent Components{nullptr};
    neural::TNeuralNetExtended* NeuralNetExtended;
    neural::TNeuralNetExtended* NeuralNetExtended1;
    // Where both networks' reseeds come from; empty (the default) is the clock.
    void SetSeedSource(const rt::Random::TSeedSource& seeds);
    // The current short-term and long-term chart badges.
    QPixmap Image7;
    QPixmap Image8;

    // --- controls ---
    // A row of price boxes: the short term's ten prices, and the long term's ten peaks.
    static constexpr int kRowPrices = static_cast<int>(calc::kShortTermPrices);
    std::array<QLineEdit*, 2 * calc::kShortTermPrices> Edits{};  // Edit1 .. Edit20, a row each term
    QLineEdit* ShortTermAddEdit;
    QLineEdit* LongTermAddEdit;
    QLineEdit* StopLossEdit;
    QLineEdit* TakeProfitEdit;
    QComboBox* ComboBox1;
    QComboBox* TimeFrameComboBox;
    QComboBox* CurrencyComboBox;
    QComboBox* MarketComboBox;
    QComboBox* DecimalComboBox;
    QProgressBar* ProgressBar1;
    static constexpr const char* kCalculateHint = "Calculate";
    // In the progress bar's place while another window or a track record holds this one: what holds it.
    QLabel* LockNote;
    QLabel* Image6;  // background
    QLabel* Image34;
    QLabel* Label3;
    QLabel* NewestFirstLabel;    // says a file ran newest first, beside the "From File" notice
    ui::PictureButton* Image12;  // Calculate
    ui::PictureButton* Image13;  // Add short
    ui::PictureButton* Image14;  // Add long
    ui::PictureButton* Image32;  // Clear short row
    ui::PictureButton* Image33;  // Clear long row
    ui::PictureButton* LoadImage;
    ui::PictureButton* SaveImage;
    ui::PictureButton* Image9;                         // Clear
    ui::PictureButton* Image10;                        // Options
    ui::PictureButton* Image11;                        // Help
    std::array<ui::PictureButton*, 9> HelpPictures{};  // Image15, Image16, Image25 .. Image31

    // --- result controls ---
    QLabel* Label1;
    QLabel* Label2;
    QLabel* PredictedPriceShortStaticText;
    QLabel* PredictedPriceLongStaticText;
    QLineEdit* StopLossShortStaticText;
    QLineEdit* StopLossLongStaticText;
    QLineEdit* TakeProfitShortStaticText;
    QLineEdit* TakeProfitLongStaticText;
    QLabel* Image4;
    QLabel* Image5;
    QLabel* Image20;
    QLabel* Image21;
    ui::PaintBox* PaintBox1;
    ui::PaintBox* PaintBox2;
    // Over results that belong to earlier inputs: shades over the results and the two charts, and
    // the note "For the previous prices: press Calculate".
    std::array<QLabel*, 3> StaleShades{};
    QLabel* StaleNote;
    ui::PictureButton* Image30;
    ui::PictureButton* Image31;

    // The hidden price list, one price per line, oldest first.
    QStringList Memo5;
    // The close series of the file loaded last, oldest first: every price of a price file (back to
    // the newest text that is no number), the long-term prices of a calculation file; empty after
    // Clear and before any load.
    const std::vector<double>& History() const { return history_; }
    // Whether History is long enough for a track record; the hint that says why not otherwise.
    bool TrackRecordPossible() const { return history_.size() >= backtest::kMinTrackRecordPrices; }
    QString TrackRecordHint() const;
    // The stop loss, take profit and decimals in the boxes; a text that is no number raises.
    calc::TSignalSettings SignalSettings() const;
    // The history and settings a track record made now would be of; none while a setting is no
    // number.
    std::optional<backtest::TTrackRecordKey> TrackRecordKey() const;
    // What a track record of the window's history and settings is made of; raises while a setting
    // is no number.
    backtest::TTrackRecordInput TrackRecordInput() const;
    // The line under the results, shown while the history and settings are still those of `key`.
    void ShowTrackRecordLine(const backtest::TTrackRecordLine& line, const backtest::TTrackRecordKey& key);
    QLabel* TrackRecordLine;
    QPushButton* TrackRecordButton;

    QLineEdit* Edit(int number) const { return Edits[static_cast<std::size_t>(number - 1)]; }

    // --- handlers ---
    void FormCreate();
    void ResetResultDisplay();
    void ClearButtonClick();
    void Image32Click();
    void Image33Click();
    void AddShortButtonClick();
    void AddLongButtonClick();
    void ComboBox1PropertiesChange();
    void LoadButtonClick();
    // Load with `path` in place of the file dialog's answer (a file named on the command line).
    void LoadFile(const QString& path);
    void MarketComboBoxChange();
    void TimeFrameComboBoxChange();
    void DecimalComboBoxPropertiesChange();
    void Edit1PropertiesChange();
    void Image15Click(ui::PictureButton* sender);
    void Image10Click();
    void Image11Click();
    void CalculateButtonClick();
    void SaveButtonClick();
    // The question when the user closes a calculated window; the window closes whatever the answer.
    void FormClose();
    void LoadSavFile(const std::string& fileName);
    // Reads every input of a Calculate; a text that is not a number raises its conversion error
    // before anything is written or taught.
    calc::TCalculateInputs GatherInputs();
    // What a term's teaching gave: its output, or what it raised.
    struct TTermRun {
        std::optional<calc::TSignalOutput> Output;
        std::exception_ptr Error;
    };
    using TTermRuns = std::array<TTermRun, 2>;  // the short term, the long term
    // Teaches the terms of `inputs` on workers, both at once, while the window's thread serves its
    // events and the progress bar; returns when both have ended.
    TTermRuns TeachTerms(const calc::TCalculateInputs& inputs);
    // Put a term's results back, as they were shown when the terms ran one after the other: a
    // term's error is raised where its teaching would have raised it.
    void CalculateShortTerm(const calc::TCalculateInputs& inputs, const TTermRun& run);
    void CalculateLongTerm(const calc::TCalculateInputs& inputs, const TTermRun& run);
    // The teaching under way ends at its next epoch, and its Calculate shows and writes nothing.
    void StopTeaching();
    void NeuralNetExtendedEpochPassed(neural::TNeuralNetBP& sender);
    void NeuralNetExtendedAfterTeach(neural::TNeuralNetBP& sender);
    void PaintBox1Paint(QPainter& canvas);
    void PaintBox2Paint(QPainter& canvas);
    void WriteSignalLog(const std::string& fileName);
    bool Busy() const { return busy_; }
    // An input that the results depend on changed: the window is not calculated, and results on
    // screen are marked as the previous prices' until the next Calculate.
    void MarkResultsStale();
signals:
    // A load or Clear replaced History.
    void historyChanged();

public:
    bool ResultsMarkedStale() const;
    // The controls a user changes the inputs with; locked while any window teaches.
    const std::vector<QWidget*>& InputControls() const { return inputs_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Closes the window, and the frame's sub-window that holds it.
    void CloseFrame();

private:
    class BusyScope;
    ui::DialogService& dialogs_;
    // A box's text as a number; a bad text raises the conversion error that names it.
    static double Price(const QLineEdit* edit);
    static std::int32_t Whole(const QLineEdit* edit);
    std::vector<double> RowPrices(int first) const;
    bool Locked() const { return counter_->AnyTeaching(); }
    void ApplyNetworkSettings(neural::TNeuralNetExtended& net);
    void ShowResult(bool shortTerm, const calc::TDecision& decision, double predicted);
    // The large picture, the chart badge and the small icon of a signal (0, 1 or 2).
    void ShowSignalPictures(bool shortTerm, std::int32_t signal);
    // The chart, its help picture, the large picture and the icon of one series.
    void ShowResultArea(bool shortTerm, bool visible);
    // What a calculation file holds of this window, and the display of a loaded one.
    calc::TCalcFileRecord GatherCalcFile() const;
    void ShowLoadedResults();
    void PaintSeries(QPainter& canvas, QWidget* box, const WavUtils::TVector& series, const QPixmap& badge,
                     bool shortTerm);
    // Every price box of the row starting at box `first` holds text.
    bool RowComplete(int first) const;
    // Locks or frees the inputs as the lock says, and the picture save while this window teaches.
    void ApplyLock();
    std::vector<double> history_;
    std::uint64_t historyHash_ = backtest::PricesHash({});  // of history_, for the track record's key
    // A new history: the Track record button and the main window's command follow.
    void SetHistory(std::vector<double> prices);
    std::optional<backtest::TTrackRecordKey> trackRecordKey_;  // of the line shown under the results
    std::unique_ptr<TTeachingCounter> ownLock_;
    TTeachingCounter* counter_;
    bool busy_ = false;
    // Counts the price changes, so a change during a Calculate leaves the window not calculated.
    std::uint64_t priceChanges_ = 0;
    std::vector<QWidget*> inputs_;
    // Shared with the workers of a Calculate.
    std::atomic<int> shortEpoch_{0};
    std::atomic<int> longEpoch_{0};
    std::atomic<bool> stopRequested_{false};
    // The user closed the window while it taught: it closes once the workers have stopped.
    bool closeWhenStopped_ = false;

    void AddPrice(int first, QLineEdit* addEdit);

    // --- loading price files ---
    enum class LoadOutcome { Loaded, Cancelled, Refused };
    LoadOutcome LoadFromFile();
    QString namedFile_;  // "name: " before the messages of a file not picked in the dialog
    // Puts the prices of a file into the boxes, the price list and the long-term series.
    void TakeOverPrices(const std::vector<std::string>& texts, const std::vector<double>& prices);
    // Shows or hides the long-term row and the "From File" banner; loads nothing.
    void ShowInputMode(bool fromFile);
    bool fromFileShown_ = false;
    QString fileToLoad_;

    // The parts of the window, built in this order over the background.
    void BuildPriceRows();
    void BuildParameters();
    void BuildCommands();
    void BuildResultArea();
    void BuildHelpPictures();
    void BuildStaleMarks();
    void BuildTrackRecord();
    void ConnectHandlers();
    // The results on screen belong to the inputs in the boxes.
    void MarkResultsCurrent();
    void HideStaleMarks();
    bool resultsShown_ = false;
    ui::PictureButton* Picture(const char* name, const char* picture, const char* hint, int left, int top);
    QLineEdit* LineEdit(const QString& name, int left, int top, int width);
    QComboBox* ComboBox(const char* name, const QStringList& items, int current, int left, int top, int width);
    QLabel* Overlay(const char* name, int left, int top, int width, int height);
};
