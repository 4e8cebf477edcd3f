#pragma once

#include "MonkeyDialogs.h"
#include "app/TAppContext.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

class TickProbe;
class TfrmNeuralNetExtend;
class TFrmChartBase;
class TFrmTrackRecord;
class QDialog;
class QWidget;

// What a run measured.
struct TMonkeyFigures {
    long Actions = 0;
    double Seconds = 0;
    double MostTicks = 0;  // the most ticks any chart axis held at any moment
    long PeakRssKb = 0;    // the largest resident set seen
    long StartRssKb = 0;
    int MessageBoxes = 0;
    int TrackRecords = 0;  // tests started in a track-record window
    int Exports = 0;       // steps files written
    int Quits = 0;         // times the program ended and started again
};

// A random user of the whole program: the main window with its calculation windows, the two
// chart windows, the money manager, the track-record windows, every dialog and quitting (after
// which the program starts again), driven offscreen from one seed. After every
// action it checks what must always hold; the first thing that does not ends the run with the seed,
// the step and the actions that led there.
class Monkey {
public:
    // `folder` stands in for the executable's folder and holds the fixtures and every saved file.
    // The actions a run may take; a seed gives the same run only with the same set.
    enum class TActions {
        All,
        Basic,  // without track-record windows and quitting: the set before they joined the test
    };

    Monkey(std::uint64_t seed, std::string folder, TActions actions = TActions::All);
    ~Monkey();

    // Runs until `actions` are done or `seconds` have passed; false with Failure() set when an
    // invariant broke.
    bool Run(long actions, double seconds);
    const std::string& Failure() const { return failure_; }
    const TMonkeyFigures& Figures() const { return figures_; }
    // The seed, the step and the latest actions, safe to call from another thread.
    std::string Describe() const;

private:
    struct Action {
        const char* Name;
        int Weight;
        std::function<void()> Run;
    };

    // --- the pieces of a run ---
    void WriteFixtures();
    void StartProgram();
    void Do(const std::string& what, const std::function<void()>& action);
    bool Check();
    void Fail(const std::string& why);
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
    QString PriceText();
    int Exec(QDialog& dialog);

    // --- what a user does ---
    void RunWeighted(const std::vector<Action>& actions);
    void CalculationAction();
    void MainWindowAction();
    void ChartSession(TFrmChartBase& chart);
    void ChartAction(TFrmChartBase& chart);
    void MoneyManagerSession();
    void FieldAction(QWidget* window);
    void TrackRecordSession();
    void TrackRecordAction(TFrmTrackRecord& window);
    void Quit();
    TfrmNeuralNetExtend* Calculation();

    std::uint64_t seed_;
    std::string folder_;
    TActions actions_;
    std::mt19937_64 random_;
    MonkeyDialogs dialogs_;
    TAppContext context_{dialogs_, rt::AppPathsIn(folder_)};
    std::vector<QPointer<TickProbe>> probes_;  // each goes with its chart
    double level_ = 1.33;                      // the price level a plausible typed price is near
    int depth_ = 0;                            // nested modal windows
    qsizetype checkedSaves_ = 0;
    qsizetype checkedExports_ = 0;
    int foreignErrors_ = 0;  // before this run
    int eventFaults_ = 0;    // before this run
    TMonkeyFigures figures_;
    std::string failure_;
    bool failed_ = false;

    // Timed: a crash report must not wait for ever on the thread it interrupted.
    mutable std::timed_mutex logMutex_;
    long step_ = 0;
    std::deque<std::string> log_;
};
