/*
 * Plays a seeded random user against the whole program and checks the program after every step.
 * The constructor writes price and calculation files of many shapes. Run then draws
 * calculation-window actions seven times in ten and main-window actions otherwise, each picked by
 * weight through RunWeighted. Every step passes through Do, which logs it, runs it, processes
 * pending events and calls Check. Dialogs the program opens reach Exec through dialogs_.OnExec and
 * are played there, nested up to three deep. Fail keeps the first failure along with what Describe
 * needs to replay it.
 */
#include "Monkey.h"

#include "TickProbe.h"
#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSupportLines.h"
#include "app/TForm1.h"
#include "backtest/StepsFile.h"
#include "calc/CalcFile.h"
#include "calc/window/TFrmTrackRecord.h"
#include "calc/window/TeachingCounter.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "money/window/TFrmMoneyManager.h"
#include "runtime/AppPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/ProcessStatus.h"
#include "runtime/Random.h"
#include "runtime/TextFile.h"
#include "ui/Guard.h"
#include "ui/PictureButton.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Beyond this a chart axis is laying out far more ticks than anyone can read.
constexpr double kMostTicks = 50;
// Only this many of the latest actions stay in log_ for Describe; Do drops the oldest beyond it.
constexpr std::size_t kLogLength = 60;
// The main window's "new" action is skipped once this many subwindows are open. CalculationAction
// still opens a window when none is left.
constexpr int kMostCalculationWindows = 8;

// The resident set size in kilobytes, as the process status reports it under VmRSS.
long ResidentKb() { return rt::ProcessStatusKb("VmRSS"); }

// How far the resident set may grow from its start. AddressSanitizer keeps freed memory in
// quarantine and its allocator never gives memory back, so its runs get more room.
long RssLimitKb()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kDefaultMb = 4096;
#else
    constexpr long kDefaultMb = 1024;
#endif
    // An environment variable, given in megabytes, replaces the default. The result is in
    // kilobytes, so the 1024 MB default allows 1048576 kB of growth.
    const char* mb = std::getenv("CORVATEK_MONKEY_RSS_MB");
    return (mb != nullptr ? std::atol(mb) : kDefaultMb) * 1024;
}

// Binary mode keeps the "\r\n" line ends exactly as written. A file that cannot be opened is left
// unwritten without any error.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A MetaTrader export: date, time, open, high, low, close, volume.
std::string MetaTrader(int rows, const std::function<double(int)>& close)
{
    std::string text;
    char line[160];
    for (int i = 0; i < rows; ++i) {
        const double c = close(i);
        // Rows are 15-minute bars, 96 to a day, with the day number wrapping after 28 days; row
        // 100, for example, falls on day 2 at 01:00. Open equals close, high and low sit 0.1% to
        // either side, and the volume grows with the row.
        std::snprintf(line, sizeof line, "2024.03.%02d,%02d:%02d,%.5f,%.5f,%.5f,%.5f,%d\r\n", 1 + i / 96 % 28,
                      i / 4 % 24, i % 4 * 15, c, c * 1.001, c * 0.999, c, 100 + i);
        text += line;
    }
    return text;
}

bool Usable(const QWidget* w) { return w != nullptr && w->isVisible() && w->isEnabled(); }

void Click(QWidget* w)
{
    if (Usable(w)) {
        // The click lands in the middle of the widget.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
    }
}

void Trigger(const TForm1& form, const char* action)
{
    // Actions are looked up by object name. A missing or disabled action does nothing, like a
    // greyed menu entry.
    if (auto* a = form.findChild<QAction*>(action); a != nullptr && a->isEnabled()) {
        a->trigger();
    }
}

}  // namespace

Monkey::Monkey(std::uint64_t seed, std::string folder, TActions actions)
    : seed_(seed), folder_(std::move(folder)), actions_(actions), random_(seed), dialogs_(random_)
{
    // The program's seed source is fixed from the same seed as random_, so the random numbers on
    // both sides follow the seed.
    context_.SeedSource = rt::Random::FixedSeed(seed);
    dialogs_.SaveFolder = QString::fromStdString(folder_);
    // Set before StartProgram, so that any dialog the program opens, even during start-up, is
    // handed to Exec.
    dialogs_.OnExec = [this](QDialog& dialog) { return Exec(dialog); };
    WriteFixtures();
    StartProgram();
    // Memory and the fault counters are read after start-up, so Check judges only what the actions
    // add.
    figures_.StartRssKb = figures_.PeakRssKb = ResidentKb();
    foreignErrors_ = dialogs_.Faults.ForeignErrors;
    eventFaults_ = dialogs_.Faults.EventFaults;
}

void Monkey::StartProgram()
{
    context_.CreateWindows();
    context_.Form1->resize(1280, 800);
    context_.Form1->show();
    for (TFrmChartBase* chart :
         std::initializer_list<TFrmChartBase*>{context_.FrmSupportLines, context_.FrmMovingAverage}) {
        // Each probe is parented to its chart window and dies with it. Its entry in probes_ then
        // turns null, and Check drops it.
        auto* probe = new TickProbe(chart->Chart());
        probe->setParent(chart);
        probes_.emplace_back(probe);
    }
    QApplication::processEvents();
}

Monkey::~Monkey()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Top-level widgets named BalloonHint are closed before the windows are destroyed, the
        // same order Quit uses before a restart.
        if (w->objectName() == "BalloonHint") {
            w->close();
        }
    }
    context_.DestroyWindows();
    QApplication::processEvents();
}

void Monkey::WriteFixtures()
{
    // All fixtures go into a fixtures folder under the run's folder, which is created if missing.
    const std::filesystem::path dir = std::filesystem::path(folder_) / "fixtures";
    std::filesystem::create_directories(dir);
    const auto file = [&](const char* name, const std::string& text) {
        Write((dir / name).string(), text);
        // Each fixture also joins dialogs_.OpenPool, which Check later extends with saved
        // calculation files that load back.
        dialogs_.OpenPool << QString::fromStdString((dir / name).string());
    };
    // 4000 bytes drawn from the seeded generator, and so the same for a given seed, fill both
    // BINARY.csv and binary.SAV.
    std::string bytes(4000, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random_());
    }
    // Instruments of very different levels, so one load follows another far away.
    file("EURUSD15.csv", MetaTrader(300, [](int i) { return 1.10 + 0.002 * std::sin(i / 7.0); }));
    file("STOCK_daily.csv", MetaTrader(200, [](int i) { return 20 + 160.0 * i / 199; }));
    file("XAUUSD.csv", MetaTrader(120, [](int i) { return 3395.83 + 12 * std::cos(i / 5.0); }));
    // The levels run from a millionth (MICRO) to about 1e10 (HUGE), and FEW holds only five rows.
    file("MICRO.csv", MetaTrader(60, [](int i) { return 0.000001 * (1 + i % 7); }));
    file("HUGE.csv", MetaTrader(60, [](int i) { return 1e10 + 1e7 * (i % 5); }));
    file("FEW.csv", MetaTrader(5, [](int i) { return 1.2 + 0.01 * i; }));
    // Closes that differ in the last bit only, and closes near the ends of the doubles.
    std::string noise;
    std::string extreme;
    // Minutes run from 10 to 59 and then from 10 to 19 again, so the last ten rows repeat earlier
    // times. The extreme closes of ±1.5e308 differ by 3e308, which is beyond the largest double.
    for (int i = 0; i < 60; ++i) {
        noise += "2024.03.01,10:" + std::to_string(10 + i % 50) + ",1.3,1.3,1.3," +
                 (i % 2 == 0 ? "1.3" : "1.3000000000000003") + ",100\r\n";
        extreme += "2024.03.01,10:" + std::to_string(10 + i % 50) + ",1,1,1," + (i % 2 == 0 ? "-1.5e308" : "1.5e308") +
                   ",100\r\n";
    }
    file("NOISE.csv", noise);
    file("EXTREME.csv", extreme);
    file("EMPTY.csv", "");
    file("BINARY.csv", bytes);
    // A second text layout, with a header row. Its time field is 0000, then a digit, then 0.
    // std::to_string writes the close with six decimals, so row 3 gives 150.210000.
    std::string txt = "<TICKER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
    for (int i = 0; i < 80; ++i) {
        txt += "USDJPY,20240101,0000" + std::to_string(i % 10) + "0,150,151,149," + std::to_string(150 + i % 9 * 0.07) +
               ",100\r\n";
    }
    file("USDJPY.txt", txt);
    // A spreadsheet saved as XML; each row holds three number cells, and the last is a price near
    // 95.2.
    std::string xml = "<?xml version=\"1.0\"?>\n<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                      "<Worksheet ss:Name=\"Prices\"><Table>\n";
    for (int i = 0; i < 40; ++i) {
        xml += "<Row><Cell><Data ss:Type=\"Number\" >20240101</Data></Cell><Cell><Data ss:Type=\"Number\" >1000"
               "</Data></Cell><Cell><Data ss:Type=\"Number\" >" +
               std::to_string(95.2 + i % 6 * 0.01) + "</Data></Cell></Row>\n";
    }
    file("prices.xml", xml + "</Table></Worksheet></Workbook>\n");
    calc::TCalcFileRecord record;
    for (std::size_t i = 0; i < 10; ++i) {
        // The short and long rows get the same ten prices, written by std::to_string as 1.330000
        // up to 1.339000.
        record.ShortPrices[i] = record.LongPrices[i] = std::to_string(1.33 + 0.001 * static_cast<double>(i));
    }
    // good.SAV is exactly the text CalcFileText writes for this record. cut.SAV is its first half,
    // and huge.SAV has 3 << 20 = 3145728 semicolons appended.
    const std::string good = calc::CalcFileText(record);
    file("good.SAV", good);
    file("binary.SAV", bytes);
    file("cut.SAV", good.substr(0, good.size() / 2));
    file("huge.SAV", good + std::string(3 << 20, ';'));
    file("notes.doc", "not a price file");
}

std::string Monkey::Describe() const
{
    // Waits at most 500 ms for logMutex_, so a crash report raised while Do holds the lock still
    // prints the seed instead of blocking.
    std::unique_lock lock(logMutex_, std::chrono::milliseconds(500));
    std::ostringstream out;
    if (!lock.owns_lock()) {
        out << "seed " << seed_ << " (the step and the actions were being written)";
        return out.str();
    }
    out << "seed " << seed_ << ", step " << step_ << "; the last actions, oldest first:\n";
    for (const std::string& line : log_) {
        out << "  " << line << "\n";
    }
    // The replay line gives the seed and the step, plus the word basic when only TActions::Basic
    // actions are played.
    out << "replay: add \"" << seed_ << " " << step_ << (actions_ == TActions::Basic ? " basic" : "")
        << "\" to tests/monkey/regressions.txt";
    return out.str();
}

void Monkey::Fail(const std::string& why)
{
    // Only the first failure is kept. Because Do skips every action once failed_ is set, the
    // report describes the state the failure left.
    if (!failed_) {
        failed_ = true;
        failure_ = why + "\n" + Describe();
    }
}

bool Monkey::Check()
{
    // Any difference from the counts taken at start-up means a new fault. The latest message box
    // text is quoted in the report.
    if (dialogs_.Faults.ForeignErrors != foreignErrors_) {
        Fail("an error box showed a library's text: " +
             (dialogs_.Messages.isEmpty() ? std::string() : dialogs_.Messages.back().toStdString()));
    }
    if (dialogs_.Faults.EventFaults != eventFaults_) {
        Fail("an error left an event of a window: " + dialogs_.Faults.LastEventFault.toStdString());
    }
    // Probes whose chart window was deleted are dropped; the rest report the most ticks any axis
    // has held.
    std::erase_if(probes_, [](const QPointer<TickProbe>& probe) { return probe.isNull(); });
    for (const auto& probe : probes_) {
        figures_.MostTicks = std::max(figures_.MostTicks, probe->Most);
        if (probe->Most > kMostTicks) {
            Fail("a chart axis held " + std::to_string(probe->Most) + " ticks");
        }
    }
    // checkedExports_ and checkedSaves_ record how far each list has been read, so each path is
    // checked once. A path missing on disk is skipped and not counted.
    for (; checkedExports_ < dialogs_.Exported.size(); ++checkedExports_) {
        const std::string path = dialogs_.Exported[checkedExports_].toStdString();
        if (!std::filesystem::exists(path)) {
            continue;
        }
        ++figures_.Exports;
        try {
            // An export must read back as a steps file holding at least one step.
            if (backtest::ReadStepsFile(rt::ReadFileText(path)).Steps.empty()) {
                Fail("an exported steps file holds no step: " + path);
            }
        } catch (const rt::Exception& e) {
            Fail("an exported steps file does not read back: " + path + ": " + e.Message());
        }
    }
    for (; checkedSaves_ < dialogs_.Saved.size(); ++checkedSaves_) {
        const std::string path = dialogs_.Saved[checkedSaves_].toStdString();
        if (!std::filesystem::exists(path)) {
            continue;  // the save was refused or cancelled
        }
        try {
            const std::string text = rt::ReadFileText(path);
            // A saved calculation file must load and then be written again byte for byte the same.
            if (const std::string again = calc::CalcFileText(calc::LoadCalcFile(path)); again != text) {
                std::size_t at = 0;
                while (at < text.size() && at < again.size() && text[at] == again[at]) {
                    ++at;
                }
                // The line holding the first differing byte is shown from both texts. rfind
                // returns npos when no newline comes before that byte, and npos + 1 wraps to 0,
                // the start of the text. For example, a first difference at byte 25 after a
                // newline at byte 20 shows both lines from byte 21 up to their '\r'.
                const std::size_t from = text.rfind('\n', at) + 1;
                Fail("a saved calculation file loads back different: " + path +
                     "\nsaved:  " + text.substr(from, text.find('\r', from) - from) +
                     "\nloaded: " + again.substr(from, again.find('\r', from) - from));
            }
            // A file that round-trips joins the open pool, so later loads can pick files the
            // program wrote itself.
            dialogs_.OpenPool << QString::fromStdString(path);
        } catch (const rt::Exception& e) {
            Fail("a saved calculation file does not load: " + path + ": " + e.Message());
        }
    }
    const long rss = ResidentKb();
    figures_.PeakRssKb = std::max(figures_.PeakRssKb, rss);
    // The limit applies to growth over the start-up size. With a start of 300000 kB and the 1024
    // MB default, the check fails above 1348576 kB.
    if (rss > figures_.StartRssKb + RssLimitKb()) {
        Fail("the resident set grew to " + std::to_string(rss / 1024) + " MB");
    }
    figures_.MessageBoxes = static_cast<int>(dialogs_.Messages.size());
    return !failed_;
}

void Monkey::Do(const std::string& what, const std::function<void()>& action)
{
    if (failed_) {
        return;
    }
    {
        std::lock_guard lock(logMutex_);
        ++step_;
        // Actions played inside dialogs are indented two spaces per level of Exec, so the log
        // shows which dialog each action happened in.
        log_.push_back(std::to_string(step_) + " " + std::string(static_cast<std::size_t>(depth_) * 2, ' ') + what);
        if (log_.size() > kLogLength) {
            log_.pop_front();
        }
    }
    ++figures_.Actions;
    try {
        // Only escaping std::exception objects become a failure here; any other thrown type leaves
        // Do uncaught.
        action();
    } catch (const std::exception& e) {
        Fail(std::string("an error escaped every handler: ") + e.what());
    }
    // Events are processed before Check, so work the action queued has run by the time it is
    // judged.
    QApplication::processEvents();
    Check();
}

bool Monkey::Run(long actions, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // figures_.Actions counts nested dialog steps as well and is compared only between top-level
    // actions, so a run can end a little past the requested count.
    while (!failed_ && figures_.Actions < actions && elapsed() < seconds) {
        if (Chance(70)) {
            CalculationAction();
        } else {
            MainWindowAction();
        }
    }
    figures_.Seconds = elapsed();
    return !failed_;
}

QString Monkey::PriceText()
{
    // A plausible price is level_ moved by a normal step with a 0.4% standard deviation. It has
    // four decimals below 10 and two above, for example about 1.3312 for level 1.33.
    const auto plausible = [this] {
        std::normal_distribution<double> move(0, 0.004);
        return QString::number(level_ * (1 + move(random_)), 'f', level_ < 10 ? 4 : 2);
    };
    // The draw splits 100 ways: 55 plausible prices, 10 without the dot, 5 with the dot doubled,
    // 10 powers of ten from 1e-6 to 1e11, 8 fixed odd texts, 4 empty texts, and the last 8 a jump
    // to a new level.
    const int r = static_cast<int>(Below(100));
    if (r < 55) {
        return plausible();
    }
    if (r < 65) {
        return plausible().remove('.');  // the dot left out
    }
    if (r < 70) {
        QString text = plausible();
        // A plausible price always has decimals, so indexOf finds a dot to double.
        return text.insert(text.indexOf('.'), '.');  // the dot doubled
    }
    if (r < 80) {
        std::uniform_real_distribution<double> exponent(-6, 11);
        const double value = std::pow(10.0, exponent(random_));
        return Chance(50) ? QString::number(value, 'g', 8) : QString::number(value, 'f', 6);
    }
    if (r < 88) {
        static const char* const texts[] = {"abc",
                                            " ",
                                            "1,5",
                                            "-3",
                                            "1e5",
                                            "nan",
                                            "inf",
                                            "0",
                                            "-0.0001",
                                            "1.2.3",
                                            "99999999999999999999",
                                            "12345678901234567890123456789012345678901234"};
        return texts[Below(std::size(texts))];
    }
    if (r < 92) {
        return {};
    }
    static const double levels[] = {1.1, 1.33, 150.2, 3395.83, 95.2, 0.0001, 25000, 20, 180};
    // The new level stays for the prices that follow, so a window can suddenly receive prices far
    // from its earlier ones.
    level_ = levels[Below(std::size(levels))];
    return plausible();
}

void Monkey::RunWeighted(const std::vector<Action>& actions)
{
    // Each action wins in proportion to its weight. With weights 3 and 1, a pick of 0 to 2 runs
    // the first action and a pick of 3 runs the second.
    int total = 0;
    for (const Action& a : actions) {
        total += a.Weight;
    }
    int pick = static_cast<int>(Below(static_cast<std::uint64_t>(total)));
    for (const Action& a : actions) {
        if ((pick -= a.Weight) < 0) {
            a.Run();
            return;
        }
    }
}

TfrmNeuralNetExtend* Monkey::Calculation()
{
    if (TfrmNeuralNetExtend* calc = context_.Form1->ActiveCalculation()) {
        return calc;
    }
    // Without an active calculation, a random subwindow is activated. The result is whatever
    // ActiveCalculation returns after that, which can still be null.
    const QList<QMdiSubWindow*> subs = context_.Form1->MdiArea->subWindowList();
    if (!subs.isEmpty()) {
        context_.Form1->MdiArea->setActiveSubWindow(
            subs[static_cast<qsizetype>(Below(static_cast<std::uint64_t>(subs.size())))]);
        return context_.Form1->ActiveCalculation();
    }
    return nullptr;
}

void Monkey::CalculationAction()
{
    TfrmNeuralNetExtend* w = Calculation();
    if (w == nullptr) {
        Do("New (no window left)", [this] { context_.Form1->new1Click(); });
        return;
    }
    // An earlier step may close or delete the window, so every action checks this guarded pointer
    // before touching the window's widgets.
    const QPointer<TfrmNeuralNetExtend> calc(w);
    const auto type = [this, calc](QLineEdit* edit, const QString& text) {
        Do("type \"" + text.toStdString() + "\" into " + edit->objectName().toStdString(), [calc, edit, text] {
            if (calc && Usable(edit)) {
                edit->setText(text);
            }
        });
    };
    const auto click = [this, calc](QWidget* picture, const char* what) {
        Do(std::string("click ") + what, [calc, picture] {
            if (calc) {
                Click(picture);
            }
        });
    };
    const auto list = [this, calc](QComboBox* box) {
        // std::max keeps the bound at least 1, so an empty box still draws index 0.
        const int index = static_cast<int>(Below(static_cast<std::uint64_t>(std::max(1, box->count()))));
        Do("choose item " + std::to_string(index) + " of " + box->objectName().toStdString(), [calc, box, index] {
            if (calc && Usable(box)) {
                box->setCurrentIndex(index);
            }
        });
    };
    // The weights add up to 59, so typing a single price is picked about one time in three.
    RunWeighted({
        {"type a price", 20, [&] { type(w->Edit(1 + static_cast<int>(Below(20))), PriceText()); }},
        {"fill a row", 6,
         [&] {
             // A row is edits 1 to 10 or edits 11 to 20. Filling stops early if a step closes the
             // window.
             const int first = Chance(50) ? 1 : 11;
             for (int k = 0; k < 10 && calc; ++k) {
                 type(w->Edit(first + k), PriceText());
             }
         }},
        {"add", 4,
         [&] {
             const bool shortRow = Chance(50);
             // The value goes into the chosen row's add box, and then that same row's Add picture
             // is clicked.
             type(shortRow ? w->ShortTermAddEdit : w->LongTermAddEdit, PriceText());
             if (calc) {
                 click(shortRow ? w->Image13 : w->Image14, "Add");
             }
         }},
        {"clear a row", 2, [&] { click(Chance(50) ? w->Image32 : w->Image33, "row Clear"); }},
        {"clear", 1, [&] { click(w->Image9, "Clear"); }},
        {"calculate", 6, [&] { click(w->Image12, "Calculate"); }},
        {"load", 6, [&] { click(w->LoadImage, "Load"); }},
        {"mode", 1, [&] { list(w->ComboBox1); }},
        {"save", 3, [&] { click(w->SaveImage, "Save"); }},
        {"a list", 5,
         [&] {
             QComboBox* boxes[] = {w->TimeFrameComboBox, w->DecimalComboBox, w->CurrencyComboBox, w->MarketComboBox};
             list(boxes[Below(4)]);
         }},
        {"stop loss or take profit", 2,
         [&] {
             static const char* const texts[] = {"0", "15", "-3", "99999", "abc", "", "50", "1e3"};
             type(Chance(50) ? w->StopLossEdit : w->TakeProfitEdit, texts[Below(std::size(texts))]);
         }},
        {"options", 1, [&] { click(w->Image10, "Options"); }},
        {"help pictures", 1, [&] { click(w->HelpPictures[Below(w->HelpPictures.size())], "a help picture"); }},
        {"close", 1,
         [&] {
             Do("close the calculation window", [calc] {
                 if (calc) {
                     // The window is closed through its enclosing MDI subwindow when it has one.
                     if (auto* sub = qobject_cast<QMdiSubWindow*>(calc->parentWidget())) {
                         sub->close();
                     }
                 }
             });
         }},
    });
}

void Monkey::MainWindowAction()
{
    const auto trigger = [this](const char* action) {
        Do(std::string("menu ") + action, [this, action] { Trigger(*context_.Form1, action); });
    };
    std::vector<Action> actions{
        {"new", 2,
         [&] {
             // Opening stops at kMostCalculationWindows subwindows.
             if (context_.Form1->MdiArea->subWindowList().size() < kMostCalculationWindows) {
                 trigger("new1");
             }
         }},
        {"switch", 3,
         [&] {
             Do("switch windows", [this] {
                 const QList<QMdiSubWindow*> subs = context_.Form1->MdiArea->subWindowList();
                 if (!subs.isEmpty()) {
                     context_.Form1->MdiArea->setActiveSubWindow(
                         subs[static_cast<qsizetype>(Below(static_cast<std::uint64_t>(subs.size())))]);
                 }
             });
         }},
        {"cascade", 1, [&] { trigger("Cascade1"); }},
        {"open", 1, [&] { trigger("Open1"); }},
        {"save", 1, [&] { trigger("Save1"); }},
        {"clear", 1, [&] { trigger("Clear1"); }},
        {"options", 1, [&] { trigger("Options2"); }},
        {"about", 1, [&] { trigger("Copyrights1"); }},
        {"help", 1, [&] { trigger("DetailedInstructions1"); }},
        {"money manager", 2, [&] { MoneyManagerSession(); }},
        {"support and resistance", 3, [&] { trigger("Lines1"); }},
        {"moving average", 3, [&] { trigger("tbMA"); }},
    };
    // Track records and quitting are played only with TActions::All. Quit runs on a quarter of the
    // draws that pick it, since each quit restarts every window.
    if (actions_ == TActions::All) {
        actions.push_back({"track record", 3, [&] { TrackRecordSession(); }});
        actions.push_back({"quit", 1, [&] {
                               if (Chance(25)) {
                                   Quit();
                               }
                           }});
    }
    RunWeighted(actions);
}

int Monkey::Exec(QDialog& dialog)
{
    // After a failure, or past three nested dialogs, a dialog is rejected at once, so nesting
    // cannot go on without end.
    if (failed_ || depth_ >= 3) {
        return QDialog::Rejected;
    }
    ++depth_;
    // Actions inside can delete the dialog, so each step checks this guard first.
    const QPointer<QDialog> guard(&dialog);
    // A chart window is not played as a dialog. It is shown, played by ChartSession, closed if
    // still open, and always reported as rejected.
    if (auto* chart = qobject_cast<TFrmChartBase*>(&dialog)) {
        chart->show();
        ChartSession(*chart);
        if (guard && chart->isVisible()) {
            Do("close the chart window", [chart] { chart->close(); });
        }
        --depth_;
        return QDialog::Rejected;
    }
    // The result starts as rejected, so a dialog that closes any way other than through an
    // accepting button reports rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    for (int n = static_cast<int>(Below(5)); n > 0 && guard && dialog.isVisible(); --n) {
        FieldAction(&dialog);
    }
    // Buttons are listed again before each of up to three clicks, because a click can change which
    // buttons are usable.
    for (int n = 0; n < 3 && guard && dialog.isVisible(); ++n) {
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            if (Usable(b)) {
                buttons << b;
            }
        }
        if (buttons.isEmpty()) {
            break;
        }
        QAbstractButton* b = buttons[static_cast<qsizetype>(Below(static_cast<std::uint64_t>(buttons.size())))];
        Do("click \"" + b->text().toStdString() + "\" in " + dialog.objectName().toStdString(), [b] { Click(b); });
    }
    if (guard && dialog.isVisible()) {
        Do("close " + dialog.objectName().toStdString(), [&dialog] { dialog.reject(); });
    }
    --depth_;
    // A dialog deleted along the way counts as rejected.
    return guard ? dialog.result() : QDialog::Rejected;
}

void Monkey::FieldAction(QWidget* window)
{
    QList<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (Usable(w) &&
            (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
             qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr ||
             qobject_cast<ui::PictureButton*>(w) != nullptr)) {
            // Read-only edits and the edit inside a spin box are left out; the spin box itself is
            // still a field.
            if (auto* edit = qobject_cast<QLineEdit*>(w);
                edit != nullptr && (edit->isReadOnly() || qobject_cast<QAbstractSpinBox*>(w->parent()))) {
                continue;
            }
            fields << w;
        }
    }
    if (fields.isEmpty()) {
        return;
    }
    QWidget* field = fields[static_cast<qsizetype>(Below(static_cast<std::uint64_t>(fields.size())))];
    const std::string name = field->objectName().toStdString() + " of " + window->objectName().toStdString();
    const QPointer<QWidget> alive(field);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        // An edit gets a price-like text seven times in ten, and otherwise a whole number from 0
        // to 199.
        const QString text = Chance(70) ? PriceText() : QString::number(static_cast<int>(Below(200)));
        Do("type \"" + text.toStdString() + "\" into " + name, [alive, edit, text] {
            if (alive) {
                edit->setText(text);
            }
        });
    } else if (auto* box = qobject_cast<QComboBox*>(field)) {
        const int index = static_cast<int>(Below(static_cast<std::uint64_t>(std::max(1, box->count()))));
        Do("choose item " + std::to_string(index) + " of " + name, [alive, box, index] {
            if (alive) {
                box->setCurrentIndex(index);
            }
        });
    } else if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        // A QSpinBox gets its minimum, its maximum, or a number below 100 or below 100000. Other
        // spin boxes do not cast to QSpinBox and fall through to the click branch.
        const int choices[] = {spin->minimum(), spin->maximum(), static_cast<int>(Below(100)),
                               static_cast<int>(Below(100000))};
        const int value = choices[Below(std::size(choices))];
        Do("set " + name + " to " + std::to_string(value), [alive, spin, value] {
            if (alive) {
                spin->setValue(value);
            }
        });
    } else {
        Do("click " + name, [alive, field] {
            if (alive) {
                Click(field);
            }
        });
    }
}

void Monkey::MoneyManagerSession()
{
    Do("menu MoneyManager1", [this] { Trigger(*context_.Form1, "MoneyManager1"); });
    // Up to 19 field actions run while the money manager stays open. It is then closed six times
    // in ten and otherwise left open for later actions.
    for (int n = static_cast<int>(Below(20)); n > 0 && !failed_ && context_.FrmMoneyManager->isVisible(); --n) {
        FieldAction(context_.FrmMoneyManager);
    }
    if (Chance(60) && context_.FrmMoneyManager->isVisible()) {
        Do("close the money manager", [this] { context_.FrmMoneyManager->close(); });
    }
}

void Monkey::ChartSession(TFrmChartBase& chart)
{
    const QPointer<TFrmChartBase> alive(&chart);
    // One to 25 actions, stopping when the chart closes, is deleted or a failure occurs.
    for (int n = 1 + static_cast<int>(Below(25)); n > 0 && !failed_ && alive && chart.isVisible(); --n) {
        ChartAction(chart);
    }
}

void Monkey::ChartAction(TFrmChartBase& chart)
{
    QWidget* viewport = chart.Chart1->viewport();
    // A random point of the plot area is mapped from chart coordinates to the scene and then to
    // the viewport, where the mouse events are delivered.
    const auto plotPoint = [this, &chart] {
        const QRectF plot = chart.Chart()->plotArea();
        std::uniform_real_distribution<double> share(0, 1);
        return chart.Chart1->viewportTransform().map(chart.Chart()->mapToScene(
            QPointF(plot.left() + share(random_) * plot.width(), plot.top() + share(random_) * plot.height())));
    };
    const auto mouse = [viewport](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        // Events go straight to the viewport through sendEvent, so they act without a real pointer
        // or window focus.
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    const auto click = [this](ui::PictureButton* picture) {
        Do("click " + picture->objectName().toStdString(), [picture] { Click(picture); });
    };
    // The weights add up to 26.
    RunWeighted({
        {"build", 3, [&] { click(chart.BuildImage); }},
        {"zoom in", 3, [&] { click(chart.ZoomInImage); }},
        {"zoom out", 3, [&] { click(chart.ZoomOutImage); }},
        {"restore", 2, [&] { click(chart.OriginalZoomImage); }},
        {"move", 4,
         [&] {
             ui::PictureButton* moves[] = {chart.MoveUpImage, chart.MoveDownImage, chart.MoveLeftImage,
                                           chart.MoveRightImage};
             click(moves[Below(4)]);
         }},
        {"wheel", 4,
         [&] {
             const int notches = 1 + static_cast<int>(Below(100));
             // Positive 120-unit steps, logged as "in", are drawn 65 times in 100.
             const int direction = Chance(65) ? 120 : -120;
             const QPointF at = plotPoint();
             Do(std::to_string(notches) + " wheel notches " + (direction > 0 ? "in" : "out"), [=] {
                 for (int n = 0; n < notches; ++n) {
                     QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, direction), Qt::NoButton,
                                       Qt::NoModifier, Qt::NoScrollPhase, false);
                     QApplication::sendEvent(viewport, &wheel);
                     // Pending events run after every tenth notch, so a burst of up to 100 notches
                     // is handled as it goes.
                     if (n % 10 == 9) {
                         QApplication::processEvents();
                     }
                 }
             });
         }},
        {"drag", 2,
         [&] {
             const QPointF from = plotPoint();
             const QPointF to = plotPoint();
             Do("drag", [=] {
                 mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
                 // Five moves at equal fifths of the way; for example, k = 1 puts the pointer a
                 // fifth of the way from the start.
                 for (int k = 1; k <= 5; ++k) {
                     mouse(QEvent::MouseMove, from + (to - from) * (k / 5.0), Qt::LeftButton);
                 }
                 mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
             });
         }},
        {"double click", 1,
         [&] {
             const QPointF at = plotPoint();
             Do("double click", [=] { mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton); });
         }},
        {"copy", 1, [&] { Do("copy chart", [&chart] { chart.CopyChartAction->trigger(); }); }},
        {"save", 1, [&] { Do("save chart", [&chart] { chart.SaveChartAction->trigger(); }); }},
        {"help", 1,
         [&] {
             // Every picture button placed directly on the chart view is clicked in turn.
             for (auto* help : chart.Chart1->findChildren<ui::PictureButton*>(Qt::FindDirectChildrenOnly)) {
                 click(help);
             }
         }},
        {"exit", 1, [&] { click(chart.ExitImage); }},
    });
}

void Monkey::TrackRecordSession()
{
    // Lists the track-record windows under the main window that are visible now.
    const auto open = [this] {
        QList<TFrmTrackRecord*> windows;
        for (TFrmTrackRecord* w : context_.Form1->findChildren<TFrmTrackRecord*>()) {
            if (w->isVisible()) {
                windows << w;
            }
        }
        return windows;
    };
    // A track record is requested when none is open, and also three times in ten otherwise.
    if (open().isEmpty() || Chance(30)) {
        const auto* command = context_.Form1->findChild<QAction*>("TrackRecord1");
        if (!command->isEnabled() && Chance(60)) {
            // A history long enough for a test, as a user would load before asking for one.
            static const char* const histories[] = {"EURUSD15.csv", "STOCK_daily.csv", "XAUUSD.csv"};
            const char* name = histories[Below(std::size(histories))];
            // NextOpen holds the fixture's path only for this one load and is cleared right after
            // it.
            dialogs_.NextOpen = QDir(QString::fromStdString(folder_)).filePath(QString("fixtures/") + name);
            Do(std::string("load ") + name + " for a track record", [this] {
                if (TfrmNeuralNetExtend* calc = context_.Form1->ActiveCalculation()) {
                    Click(calc->LoadImage);
                }
            });
            dialogs_.NextOpen.clear();
        }
        Do("menu TrackRecord1", [this] { Trigger(*context_.Form1, "TrackRecord1"); });
    }
    const QList<TFrmTrackRecord*> windows = open();
    if (windows.isEmpty() || failed_) {
        return;
    }
    TFrmTrackRecord* window = windows[static_cast<qsizetype>(Below(static_cast<std::uint64_t>(windows.size())))];
    // A dynamic property marks windows that already carry probes, so a window revisited in later
    // sessions does not get a second pair.
    if (!window->property("monkeyProbe").toBool()) {
        for (QChartView* view :
             {static_cast<QChartView*>(window->Chart), static_cast<QChartView*>(window->PriceChart)}) {
            auto* probe = new TickProbe(view->chart());
            probe->setParent(window);
            probes_.emplace_back(probe);
        }
        window->setProperty("monkeyProbe", true);
    }
    const QPointer<TFrmTrackRecord> alive(window);
    // One to ten actions on one window, ending early if the window closes or is deleted.
    for (int n = 1 + static_cast<int>(Below(10)); n > 0 && !failed_ && alive && alive->isVisible(); --n) {
        TrackRecordAction(*window);
    }
}

void Monkey::TrackRecordAction(TFrmTrackRecord& window)
{
    const QPointer<TFrmTrackRecord> alive(&window);
    const auto click = [this, alive](QPushButton* button) {
        Do("click \"" + button->text().toStdString() + "\" in the track record", [alive, button] {
            if (alive) {
                Click(button);
            }
        });
    };
    // Either chart: the equity curve or the closes with their trades.
    const bool prices = Chance(50);
    QWidget* viewport = prices ? window.PriceChart->viewport() : window.Chart->viewport();
    const std::string chartName = prices ? "the track record's price chart" : "the track record's equity chart";
    // The weights add up to 21.
    RunWeighted({
        {"run", 4,
         [&] {
             // Short tests mostly, so that some finish within a session.
             const int step = Chance(70) ? 20 + static_cast<int>(Below(40)) : 1 + static_cast<int>(Below(20));
             // A disabled step box keeps its value.
             Do("set the step to " + std::to_string(step), [alive, step] {
                 if (alive && alive->StepBox->isEnabled()) {
                     alive->StepBox->setValue(step);
                 }
             });
             click(window.RunButton);
             // A run counts only when the window reports that it is running right after the click.
             figures_.TrackRecords += alive && alive->Running() ? 1 : 0;
         }},
        {"cancel", 2, [&] { click(window.CancelButton); }},
        {"export", 2, [&] { click(window.ExportButton); }},
        {"wait", 4,
         [&] {
             const int ms = 50 + static_cast<int>(Below(600));
             // qWait processes events while it waits, so a running test keeps advancing.
             Do("wait " + std::to_string(ms) + " ms", [ms] { QTest::qWait(ms); });
         }},
        {"a box", 3, [&] { FieldAction(&window); }},
        {"wheel", 2,
         [&] {
             const int notches = 1 + static_cast<int>(Below(300));
             const int direction = Chance(50) ? 120 : -120;
             const QPointF at(viewport->width() * 0.5, viewport->height() * 0.5);
             Do(std::to_string(notches) + " wheel notches " + (direction > 0 ? "in" : "out") + " on " + chartName,
                [alive, viewport, notches, direction, at] {
                    for (int n = 0; n < notches && alive; ++n) {
                        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, direction), Qt::NoButton,
                                          Qt::NoModifier, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(viewport, &wheel);
                    }
                });
         }},
        {"restore", 1,
         [&] {
             const QPointF at(viewport->width() * 0.5, viewport->height() * 0.5);
             Do("double click " + chartName, [alive, viewport, at] {
                 if (alive) {
                     QMouseEvent event(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                                       Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(viewport, &event);
                 }
             });
         }},
        {"pick a trade", 2,
         [&] {
             // The click falls at 10% to just under 90% of the width, in 1000 even steps, halfway
             // up the chart.
             const QPointF at(viewport->width() * (0.1 + 0.8 * static_cast<double>(Below(1000)) / 1000),
                              viewport->height() * 0.5);
             Do("click " + chartName, [alive, viewport, at] {
                 if (alive) {
                     QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                                       Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(viewport, &press);
                     QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                                         Qt::NoButton, Qt::NoModifier);
                     QApplication::sendEvent(viewport, &release);
                 }
             });
         }},
        {"close", 1,
         [&] {
             Do(std::string("close the track record") + (window.Running() ? " while it runs" : ""), [alive] {
                 if (alive) {
                     alive->close();
                 }
             });
         }},
    });
}

void Monkey::Quit()
{
    // Every calculated window asks its close question, unless a test or a teaching holds the
    // program: those stop first, and the frame closes (and asks) once they have.
    const bool held = context_.Form1->TeachingCounter->AnyTeaching();
    // A window counts as calculated unless its model reports NotCalculated, and each such window
    // is expected to ask exactly one question.
    qsizetype calculated = 0;
    for (const TfrmNeuralNetExtend* calc : context_.Form1->Calculations()) {
        calculated += calc->Model.NotCalculated() ? 0 : 1;
    }
    const auto questions = [this] { return dialogs_.Messages.count("Information: Do you want yo save data?"); };
    // Questions already shown are counted first, so only those asked by this Exit are compared.
    const qsizetype asked = questions();
    Do(held ? "menu Exit1 while a track record runs" : "menu Exit1", [this] { Trigger(*context_.Form1, "Exit1"); });
    Do("wait for the program to end", [this] {
        // Up to 1500 waits of 20 ms, 30 s in all, for the main window to hide.
        for (int n = 0; n < 1500 && context_.Form1->isVisible(); ++n) {
            QTest::qWait(20);
        }
    });
    if (context_.Form1->isVisible()) {
        Fail("the program was still open 30 s after File > Exit");
        return;
    }
    // The count is compared only when no teaching held the program at Exit.
    if (!held && questions() - asked != calculated) {
        Fail("File > Exit asked " + std::to_string(questions() - asked) + " close questions of " +
             std::to_string(calculated) + " calculated windows");
    }
    // The restart repeats the destructor's steps and then StartProgram. The old probes die with
    // their windows, and Check drops them.
    Do("start the program again", [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "BalloonHint") {
                w->close();
            }
        }
        context_.DestroyWindows();
        QApplication::processEvents();
        StartProgram();
    });
    ++figures_.Quits;
}
