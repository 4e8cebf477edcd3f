#pragma once

#include "backtest/TrackRecord.h"
#include "calc/SignalMath.h"
#include "calc/model/Calculation.h"
#include "calc/window/TeachingCounter.h"
#include "neural/NeuralNetExtended.h"
#include "runtime/AppPaths.h"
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
// calculation, drawn as pictures over a fixed 1000 x 649 background. It shows its Model: the
// controls are the model's inputs, the model's results fill the result controls.
class TfrmNeuralNetExtend : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBackgroundWidth = 1000;
    static constexpr int kBackgroundHeight = 649;
    // ComboBox1's place in "Manual" mode, and in the "From File" banner next to "change here".
    static constexpr QPoint kComboBox1Manual{304, 112};
    static constexpr QPoint kComboBox1Banner{432, 139};

    // The settings file, the training files and the signal logs go in the data folder of `paths`.
    // Without a lock the window has one of its own.
    TfrmNeuralNetExtend(ui::DialogService& dialogs, rt::TAppPaths paths, TTeachingCounter* lock = nullptr,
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

    calc::TCalculation Model;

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
    static constexpr const char* kCalculateHint = "Calculate (F9, Ctrl+Return)";
    // In the progress bar's place while another window or a track record holds this one: what holds it.
    QLabel* LockNote;
    QLabel* Image6;  // background
    QLabel* Image34;
    QLabel* Label3;
    QLabel* NewestFirstLabel;  // says a file ran newest first, beside the "From File" notice
    // Beside the "From File" notice too: the loaded file's decimals and time frame where they differ
    // from the window's, and the button that takes them.
    QLabel* FileOfferLabel;
    QPushButton* FileOfferButton;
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
    // What the settings file holds now for the time frame (after Options).
    void TakeStoredOptions();
    void DecimalComboBoxPropertiesChange();
    // Sets the time frame and decimals lists to the loaded file's, as a user choosing them there would.
    void FileOfferButtonClick();
    void Image15Click(ui::PictureButton* sender);
    void Image10Click();
    void Image11Click();
    void CalculateButtonClick();
    void SaveButtonClick();
    // The question when the user closes a calculated window; the window closes whatever the answer.
    void FormClose();
    void LoadSavFile(const std::string& fileName);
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
    void CalculateTerm(calc::TTerm term, const calc::TCalculateInputs& inputs, const TTermRun& run);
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
    // A load or Clear replaced the model's history.
    void historyChanged();
    // The window has just handed its long-term prices to OnLongSeriesChanged, from a price file it
    // loaded or from a Calculate.
    void longSeriesShown(bool calculated);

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
    const rt::TAppPaths paths_;
    const std::string settingsFile_;
    bool Locked() const { return counter_->AnyTeaching(); }
    void ApplyNetworkSettings(neural::TNeuralNetExtended& net);
    // The texts of the model's results, and a term's pictures and chart.
    void ShowResultTexts();
    void ShowResult(bool shortTerm);
    // The large picture, the chart badge and the small icon of a signal (0, 1 or 2).
    void ShowSignalPictures(bool shortTerm, std::int32_t signal);
    // The chart, its help picture, the large picture and the icon of one series.
    void ShowResultArea(bool shortTerm, bool visible);
    // The display of a loaded calculation file.
    void ShowLoadedResults();
    void PaintSeries(QPainter& canvas, QWidget* box, const WavUtils::TVector& series, const QPixmap& badge,
                     bool shortTerm);
    // Locks or frees the inputs as the lock says, and the picture save while this window teaches.
    void ApplyLock();
    // The model has a new history: the Track record button and the main window's command follow.
    void HistoryChanged();
    // The model's inputs into the controls; their handlers take nothing back meanwhile.
    void ShowInputs();
    int showingInputs_ = 0;
    // The time frame's stop loss, take profit and decimals from the settings file, into the model;
    // whether any of them changed.
    bool ReadTimeFrameOptions();
    // A control's text or choice into the model; an input that changed marks the results stale.
    void TakeInput(std::string& input, const QString& text);
    void TakeChoice(std::int32_t& input, int index);
    std::unique_ptr<TTeachingCounter> ownLock_;
    TTeachingCounter* counter_;
    bool busy_ = false;
    std::vector<QWidget*> inputs_;
    // Shared with the workers of a Calculate.
    std::atomic<int> shortEpoch_{0};
    std::atomic<int> longEpoch_{0};
    std::atomic<bool> stopRequested_{false};
    // The user closed the window while it taught: it closes once the workers have stopped.
    bool closeWhenStopped_ = false;

    void AddPrice(calc::TTerm term, QLineEdit* addEdit);

    // --- loading price files ---
    enum class LoadOutcome { Loaded, Cancelled, Refused };
    LoadOutcome LoadFromFile();
    QString namedFile_;  // "name: " before the messages of a file not picked in the dialog
    // Shows or hides the long-term row and the "From File" banner; loads nothing.
    void ShowInputMode(bool fromFile);
    // The file's offer in the banner while it has one and the window is in "From File" mode.
    void ShowFileOffer();
    // Marks the price boxes whose numbers stand far from their row's, and unmarks the others.
    void ShowFarPrices();
    // The prices that stand far from their rows, in the rows a Calculate of `inputs` uses: true when
    // there are none or the user calculates all the same.
    bool FarPricesAccepted(const calc::TCalculateInputs& inputs);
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
    // Names for assistive technology, the Tab order, the Calculate shortcuts.
    void BuildAccess();
    // The signals and charts as assistive technology reads them.
    void ShowAccessibleResults();
    // The stale marks and the track record's line as the model's state says.
    void ShowState();
    ui::PictureButton* Picture(const char* name, const char* picture, const char* hint, int left, int top);
    QLineEdit* LineEdit(const QString& name, int left, int top, int width);
    QComboBox* ComboBox(const char* name, const QStringList& items, int current, int left, int top, int width);
    QLabel* Overlay(const char* name, int left, int top, int width, int height);
};
