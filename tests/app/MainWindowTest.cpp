/*
 * Starts the whole program through the AppTest context and checks the main frame. It covers the
 * menus and tool bar, where calculation sub-windows appear, and how files, options, help and the
 * about dialog reach the calculation windows. It also covers how closing behaves while a window is
 * teaching. A scripted dialog object stands in for the user through queued file answers, expected
 * messages and dialog scripts, each shown dialog taking the next script. Several tests run a 1 ms
 * timer during a calculation so a probe can act while the window is busy, which works only because
 * the calculation processes events as it runs.
 */
#include "AppTest.h"
#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSetLinesPeriod.h"
#include "analysis/window/TFrmSetMAOptions.h"
#include "analysis/window/TFrmSupportLines.h"
#include "app/TFrmAbout.h"
#include "app/TFrmHelp.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "money/window/TFrmMoneyManager.h"
#include "settings/window/TFrmOptions.h"
#include "ui/PictureButton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <fstream>

namespace {

class MainWindow : public AppTest {
protected:
    // Looks up an action by object name among the frame's children, so tests trigger menu and
    // tool-bar commands as a click would.
    QAction* Action(const char* name) { return Child<QAction>(ctx.Form1, name); }

    // Runs `script` on the options dialog once it is open, then closes it with `button`.
    void WithOptions(const std::function<void(TFrmOptions&)>& script, const char* button)
    {
        // The script runs when the dialog is shown, inside Options2Click, and first checks that
        // the shown dialog is the context's options form.
        dialogs.DialogScripts.push_back([this, script, button](QDialog& dialog) {
            ASSERT_EQ(ctx.FrmOptions, &dialog);
            script(*ctx.FrmOptions);
            Child<QPushButton>(&dialog, button)->click();
        });
        ctx.Form1->Options2Click();
        // A script still queued means Options2Click showed no dialog at all.
        EXPECT_TRUE(dialogs.DialogScripts.empty()) << "the options dialog was not shown";
    }

    void CloseAll()
    {
        // Processing events finishes the closes, after which no sub-window may remain.
        ctx.Form1->MdiArea->closeAllSubWindows();
        QApplication::processEvents();
        ASSERT_TRUE(ctx.Form1->MdiArea->subWindowList().isEmpty());
    }
};

TEST_F(MainWindow, StartsWithOneCalculationWindowAndNoSideWindow)
{
    EXPECT_EQ(ctx.Form1->windowTitle(), "Corvatek");
    ASSERT_EQ(ctx.Form1->Calculations().size(), 1);
    EXPECT_EQ(ctx.Form1->ActiveCalculation(), ctx.frmNeuralNetExtend);
    // The first sub-window is created without a maximise button.
    EXPECT_FALSE(ctx.Form1->MdiArea->currentSubWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);
    for (QWidget* side :
         std::initializer_list<QWidget*>{ctx.FrmSupportLines, ctx.FrmSetLinesPeriod, ctx.FrmMoneyManager,
                                         ctx.FrmMovingAverage, ctx.FrmSetMAOptions}) {
        ASSERT_NE(side, nullptr);
        EXPECT_FALSE(side->isVisible());
    }
}

TEST_F(MainWindow, MenuAndToolBarInTheirOrder)
{
    QStringList menus;
    for (QAction* menu : ctx.Form1->menuBar()->actions()) {
        menus << menu->text();
    }
    // Each with its underlined letter, as are the items.
    EXPECT_EQ(menus, QStringList({"&File", "&Managers", "&Analyse", "&Options", "&Window", "&Help"}));
    QStringList file;
    for (QAction* item : ctx.Form1->menuBar()->actions()[0]->menu()->actions()) {
        // Separators are listed as "-" and each item as its text plus shortcut, so an item without
        // a shortcut ends in a space, as "C&lear " does.
        file << (item->isSeparator() ? "-" : item->text() + " " + item->shortcut().toString());
    }
    EXPECT_EQ(file, QStringList({"&New Ctrl+N", "&Open... Ctrl+O", "&Save... Ctrl+S", "C&lear ", "&Close Ctrl+W", "-",
                                 "E&xit Ctrl+Q"}));
    EXPECT_EQ(Action("DetailedInstructions1")->shortcut().toString(), "F1");
    EXPECT_EQ(Action("TrackRecord1")->shortcut().toString(), "Ctrl+T");
    EXPECT_EQ(Action("Options2")->shortcut().toString(), "Ctrl+P");

    QStringList hints;
    auto* bar = Child<QToolBar>(ctx.Form1, "ToolBar1");
    for (QAction* a : bar->actions()) {
        hints << (a->isSeparator() ? "-" : bar->widgetForAction(a)->toolTip());
    }
    // The hints come from the widget shown for each action; the track-record tip reports the
    // active window's history count, here 0 of the 100 needed.
    EXPECT_EQ(hints,
              QStringList({"New (Ctrl+N)", "Open Existing (Ctrl+O)", "Save (Ctrl+S)", "-", "Money Manager (Ctrl+M)",
                           "Support&Resistance Lines (Ctrl+L)", "Moving Average (Ctrl+Shift+M)",
                           "A track record needs a history of at least 100 prices loaded from a price file; "
                           "this window holds 0.",
                           "-", "Detailed Instruction (F1)"}));
    QStringList analyse;
    for (QAction* item : ctx.Form1->menuBar()->actions()[2]->menu()->actions()) {
        analyse << item->text();
    }
    EXPECT_EQ(analyse, QStringList({"&Support / Resistance Levels", "&Moving Average", "&Track Record..."}));
}

TEST_F(MainWindow, TheFirstWindowStaysCentredWhileTheFrameGrowsUntilItIsMoved)
{
    QMdiSubWindow* sub = ctx.Form1->MdiArea->currentSubWindow();
    const auto centre = [&] {
        const QSize area = ctx.Form1->MdiArea->viewport()->size();
        // Centre is half the spare room on each axis, clamped at zero: a 1380-wide viewport around
        // a 900-wide sub-window gives x = 240, and a sub-window wider than the viewport gives 0.
        return QPoint(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
    };
    for (const QSize size : {QSize(1400, 900), QSize(1920, 1080)}) {
        ctx.Form1->resize(size);  // as a window manager maximising the frame after start-up
        QApplication::processEvents();
        EXPECT_EQ(sub->pos(), centre());
    }
    // Moving the window by hand ends the centring, so a later resize leaves it at (7, 9).
    sub->move(7, 9);
    ctx.Form1->resize(1600, 1000);
    QApplication::processEvents();
    EXPECT_EQ(sub->pos(), QPoint(7, 9)) << "a window the user placed stays";
}

TEST_F(MainWindow, NewOpensAnotherCalculationWindow)
{
    Action("new1")->trigger();
    EXPECT_EQ(ctx.Form1->Calculations().size(), 2);
    EXPECT_NE(ctx.Form1->ActiveCalculation(), ctx.frmNeuralNetExtend);
    Action("Cascade1")->trigger();
}

TEST_F(MainWindow, OpenWithNoWindowCreatesOneAndCancelLeavesItManual)
{
    CloseAll();
    // An empty path is the cancelled file dialog.
    dialogs.FileAnswers.push_back("");
    Action("Open1")->trigger();
    // Open made the window before asking for the file, and the cancel left it in Manual.
    ASSERT_EQ(ctx.Form1->Calculations().size(), 1);
    EXPECT_EQ(dialogs.Of("open").size(), 1u);
    EXPECT_EQ(ctx.Form1->ActiveCalculation()->ComboBox1->currentText(), "Manual");
}

TEST_F(MainWindow, FilesNamedOnTheCommandLineOpenAsOpenWould)
{
    std::string csv;
    for (int i = 0; i < 12; ++i) {
        // Twelve closes from 1.25 in steps of 0.01, the last being 1.36.
        csv += "2008.01.02,10:00,1,1,1," + std::to_string(1.25 + 0.01 * i) + ",100\n";
    }
    for (const char* name : {"a.csv", "b.csv"}) {
        std::ofstream(folder.File(name)) << csv;
    }
    dialogs.ExpectMessage("Information", "c.doc: Unsupported file format!");
    dialogs.ExpectMessage("Corvatek", "gone.csv: File not found");
    // The paths are loaded in turn: a.csv into the existing window and b.csv into a new one, while
    // each bad name gets its own window that stays captioned Calculate; error messages are
    // prefixed with the file name.
    ctx.Form1->OpenFiles({QString::fromStdString(folder.File("a.csv")), QString::fromStdString(folder.File("b.csv")),
                          QString::fromStdString(folder.File("c.doc")),
                          QString::fromStdString(folder.File("gone.csv"))});
    const auto windows = ctx.Form1->Calculations();
    ASSERT_EQ(windows.size(), 4);
    EXPECT_EQ(windows[0], ctx.frmNeuralNetExtend);
    EXPECT_EQ(windows[0]->windowTitle(), "Calculate - a.csv");
    EXPECT_EQ(windows[1]->windowTitle(), "Calculate - b.csv");
    // b.csv's newest close, 1.36, fills Edit(10) at the default four places.
    EXPECT_EQ(windows[1]->Edit(10)->text(), "1.3600");
    EXPECT_EQ(windows[2]->windowTitle(), "Calculate");
    EXPECT_TRUE(dialogs.Of("open").empty()) << "no file dialog";
}

TEST_F(MainWindow, SaveAndClearWithNoWindowDoNothing)
{
    CloseAll();
    Action("Save1")->trigger();
    Action("Clear1")->trigger();
    // With no window open, Save and Clear raise no dialog or message, and the context no longer
    // points at a calculation window.
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_TRUE(ctx.Form1->Calculations().isEmpty());
    EXPECT_EQ(ctx.frmNeuralNetExtend, nullptr);
}

TEST_F(MainWindow, OptionsReachEveryCalculationWindow)
{
    TfrmNeuralNetExtend* hour = ctx.frmNeuralNetExtend;
    // Time-frame index 3 here matches the options page edited below; index 5 does not.
    hour->TimeFrameComboBox->setCurrentIndex(3);
    TfrmNeuralNetExtend* day = ctx.Form1->new1Click();
    day->TimeFrameComboBox->setCurrentIndex(5);

    WithOptions(
        [](TFrmOptions& options) {
            EXPECT_EQ(options.ComboBox2->currentText(), "5 Min");
            // Page 3 gets a stop loss of 65, and decimals index 1 reads as 2.
            options.ComboBox2->setCurrentIndex(3);
            options.SpinEdit1->setValue(65);
            options.ComboBox1->setCurrentIndex(1);
        },
        "Button1");
    // Only the window on time frame 3 takes the new stop loss, while the day window keeps its own
    // page's 80; the decimals reach the day window as 2, with pip divisor 100, and reach the money
    // manager too.
    EXPECT_EQ(hour->StopLossEdit->text(), "65");
    EXPECT_EQ(day->StopLossEdit->text(), "80");
    EXPECT_EQ(day->DecimalComboBox->currentText(), "2");
    EXPECT_EQ(day->Model.PipDivisor, 100);
    EXPECT_EQ(ctx.FrmMoneyManager->PipFactor, 100) << "the money manager re-read the decimals";
    // Closing the dialog clears the context's pointer to it.
    EXPECT_EQ(ctx.FrmOptions, nullptr);
}

TEST_F(MainWindow, OptionsAreLockedWhileAWindowTeaches)
{
    for (int k = 1; k <= 10; ++k) {
        // Fills the short row so the calculation has prices to work on.
        ctx.frmNeuralNetExtend->Edit(k)->setText(QString::number(1.3 + 0.001 * k, 'f', 4));
    }
    bool probed = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The probe acts once, on the first tick that finds the window busy.
        if (probed || !ctx.frmNeuralNetExtend->Busy()) {
            return;
        }
        probed = true;
        EXPECT_FALSE(Action("Options2")->isEnabled());
        ctx.Form1->Options2Click();  // a dialog here would fail the test
        ctx.frmNeuralNetExtend->Image10Click();
    });
    // A 1 ms timer fires only while events are processed, so it reaches the lambda while
    // CalculateButtonClick is still running.
    probe.start(1);
    ctx.frmNeuralNetExtend->CalculateButtonClick();
    probe.stop();
    EXPECT_TRUE(probed);
    // Once the calculation returns, the Options action is enabled again.
    EXPECT_TRUE(Action("Options2")->isEnabled());
}

// Closing the program while a window teaches stops the teaching at its next epoch and then closes
// the frame: no crash, no training file, no log, no question about saving the stopped window.
TEST_F(MainWindow, ClosingTheProgramWhileAWindowTeachesStopsItAndCloses)
{
    for (int k = 1; k <= 20; ++k) {
        ctx.frmNeuralNetExtend->Edit(k)->setText(QString::number(1.3 + 0.001 * k, 'f', 4));
    }
    QPointer<TfrmNeuralNetExtend> teaching = ctx.frmNeuralNetExtend;
    bool asked = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!asked && teaching && teaching->Busy()) {
            asked = true;
            // close() returns false because the frame waits for teaching to stop before closing.
            EXPECT_FALSE(ctx.Form1->close()) << "closes once teaching has stopped";
        }
    });
    probe.start(1);
    teaching->CalculateButtonClick();
    probe.stop();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(teaching);
    // The stopped window is left uncalculated.
    EXPECT_TRUE(teaching->Model.NotCalculated());
    // The wait lets the frame's deferred close run.
    QTest::qWait(20);
    EXPECT_FALSE(ctx.Form1->isVisible()) << "the frame closed";
    // None of the named files were written in the program's folder.
    EXPECT_TRUE(QDir(QString::fromStdString(folder.Path()))
                    .entryList({"1.txt", "2.txt", "SignalData_*"}, QDir::Files)
                    .isEmpty());
}

// Leaving the program asks each calculated window, one after the other, whether to save it: Yes
// saves that one, No leaves the next unsaved; a window with nothing calculated is not asked.
TEST_F(MainWindow, ExitAsksEachCalculatedWindowItsCloseQuestion)
{
    Action("new1")->trigger();
    Action("new1")->trigger();
    const QList<TfrmNeuralNetExtend*> windows = ctx.Form1->Calculations();
    ASSERT_EQ(windows.size(), 3);
    for (TfrmNeuralNetExtend* w : {windows[0], windows[1]}) {
        for (int k = 1; k <= 20; ++k) {
            w->Edit(k)->setText(QString::number(1.3 + 0.001 * k, 'f', 4));
        }
        w->Model.MarkCalculated();  // as after a Calculate
    }
    // Messages are answered in order: Yes for the first calculated window, whose save dialog then
    // takes first.SAV, and No for the second; the third window has nothing calculated and is not
    // asked.
    dialogs.ExpectMessage("Information", "Do you want yo save data?", ui::MsgResult::Yes);
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("first.SAV")));
    dialogs.ExpectMessage("Information", "Do you want yo save data?", ui::MsgResult::No);
    Action("Exit1")->trigger();
    QTest::qWait(20);
    EXPECT_FALSE(ctx.Form1->isVisible());
    EXPECT_EQ(dialogs.Of("save").size(), 1u);
    // The saved file holds the first window's prices, Edit(1) being 1.3 + 0.001 = 1.3010.
    EXPECT_NE(folder.Read("first.SAV").find("1.3010"), std::string::npos);
}

// The sub-window's close button while its window teaches: teaching stops, then the sub-window
// and its window close; the frame stays.
TEST_F(MainWindow, ClosingASubWindowWhileItTeachesStopsItAndClosesIt)
{
    for (int k = 1; k <= 20; ++k) {
        ctx.frmNeuralNetExtend->Edit(k)->setText(QString::number(1.3 + 0.001 * k, 'f', 4));
    }
    QPointer<TfrmNeuralNetExtend> teaching = ctx.frmNeuralNetExtend;
    QPointer<QMdiSubWindow> frame = ctx.Form1->MdiArea->subWindowList().value(0);
    ASSERT_TRUE(frame);
    bool asked = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!asked && teaching && teaching->Busy()) {
            asked = true;
            EXPECT_FALSE(frame->close()) << "closes once teaching has stopped";
        }
    });
    probe.start(1);
    teaching->CalculateButtonClick();
    probe.stop();
    ASSERT_TRUE(asked);
    QTest::qWait(20);
    // Objects removed with deleteLater go only when DeferredDelete events are delivered, so those
    // events are flushed before the guarded pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both guarded pointers are null once the window and its sub-window have been deleted.
    EXPECT_FALSE(teaching);
    EXPECT_FALSE(frame);
    EXPECT_TRUE(ctx.Form1->isVisible());
    EXPECT_TRUE(ctx.Form1->MdiArea->subWindowList().isEmpty());
}

TEST_F(MainWindow, TheMoneyManagerTakesTheActiveWindowsSignal)
{
    Action("MoneyManager1")->trigger();
    EXPECT_TRUE(ctx.FrmMoneyManager->isVisible());
    TfrmNeuralNetExtend& calc = *ctx.frmNeuralNetExtend;
    for (int k = 1; k <= 10; ++k) {
        // Ten prices from 1.1910 to 1.1999 in steps of 0.001.
        calc.Edit(k)->setText(QString::number(1.1910 + 0.001 * (k - 1), 'f', 4));
    }
    calc.StopLossEdit->setText("50");
    calc.TakeProfitEdit->setText("70");
    calc.SetSeedSource(rt::Random::FixedSeed(4));
    calc.CalculateButtonClick();
    ASSERT_EQ(calc.Model.ShortSignal, 0);
    ctx.FrmMoneyManager->ComboBox1->setCurrentIndex(1);  // "Short Term"
    // The manager sets the limit 70 pips above the open, 1.2000 + 0.0070 = 1.2070, and the stop 50
    // pips below, 1.2000 - 0.0050 = 1.1950.
    EXPECT_EQ(ctx.FrmMoneyManager->OpenEdit->text(), "1.2000");
    EXPECT_EQ(ctx.FrmMoneyManager->LimitEdit->text(), "1.2070");
    EXPECT_EQ(ctx.FrmMoneyManager->StopLossEdit->text(), "1.1950");
}

TEST_F(MainWindow, TheChartWindowsWorkOnTheActiveWindowsLongTermPrices)
{
    TfrmNeuralNetExtend& calc = *ctx.frmNeuralNetExtend;
    for (int k = 1; k <= 10; ++k) {
        // The short row rises by 0.002 a box and the long row by 0.003, ending at 1.33 in
        // Edit(20).
        calc.Edit(k)->setText(QString::number(1.30 + 0.002 * k, 'f', 4));
        calc.Edit(k + 10)->setText(QString::number(1.30 + 0.003 * k, 'f', 4));
    }
    calc.SetSeedSource(rt::Random::FixedSeed(8));
    calc.CalculateButtonClick();
    // The support-lines series holds the ten long-term prices, its last point being Edit(20)'s
    // 1.33.
    ASSERT_EQ(ctx.FrmSupportLines->Series1->count(), 10) << "the calculation refilled the price series";
    EXPECT_DOUBLE_EQ(ctx.FrmSupportLines->Series1->at(9).y(), 1.33);

    // Scripts are used in the order the dialogs appear: first the support-lines window, whose
    // script opens the period dialog, then that dialog, which is accepted.
    dialogs.DialogScripts.push_back([this](QDialog& shown) {
        EXPECT_EQ(&shown, ctx.FrmSupportLines);
        ctx.FrmSupportLines->SetPeriod1Click();  // Build: the period dialog, then the lines
    });
    dialogs.DialogScripts.push_back([this](QDialog& period) {
        EXPECT_EQ(&period, ctx.FrmSetLinesPeriod);
        period.accept();
    });
    Action("Lines1")->trigger();
    // Series2 holds two points once the period is accepted.
    EXPECT_EQ(ctx.FrmSupportLines->Series2->count(), 2) << "a trend line from s to e";

    // The moving-average window is only checked to be the dialog shown.
    dialogs.DialogScripts.push_back([this](QDialog& shown) { EXPECT_EQ(&shown, ctx.FrmMovingAverage); });
    Action("tbMA")->trigger();
}

TEST_F(MainWindow, CancelStillRereadsAndKeepsWhatWasApplied)
{
    ctx.frmNeuralNetExtend->StopLossEdit->setText("999");  // typed, never stored
    WithOptions(
        [](TFrmOptions& options) {
            options.ComboBox2->setCurrentIndex(1);
            options.SpinEdit1->setValue(25);
            // Apply stores 25 for page 1; the later 26 and Defaults are not stored, because the
            // dialog is closed with Button2.
            options.Button4->click();  // Apply
            options.SpinEdit1->setValue(26);
            options.Button3->click();  // Defaults
        },
        "Button2");
    // On cancel the window still re-reads the stored settings, so the typed 999 gives way to the
    // applied 25.
    EXPECT_EQ(ctx.frmNeuralNetExtend->StopLossEdit->text(), "25");
    EXPECT_NE(folder.Read("SYS").find("StopLoss1=25\r\nTakeProfit1=30\r\nDecimals=4"), std::string::npos);
}

TEST_F(MainWindow, OptionsDialogRules)
{
    // Nine decimals is not among the choices offered, so the dialog falls back to 4 and writes
    // that back.
    WriteSettings("[Main]\r\nDecimals=9\r\n");
    WithOptions(
        [](TFrmOptions& options) {
            EXPECT_EQ(options.windowTitle(), "Options");
            EXPECT_EQ(options.ComboBox1->currentText(), "4") << "a stored 9 reads as the default";
            options.SpinEdit1->setValue(7);
            options.ComboBox2->setCurrentIndex(3);  // the edits for "5 Min" are dropped
            // Page 3 shows its own stored value, 50, in place of the discarded 7.
            EXPECT_EQ(options.SpinEdit1->value(), 50);
            options.SpinEdit1->setValue(-7);
            EXPECT_EQ(options.SpinEdit1->value(), 0) << "no negative distance";
            // The largest int is accepted for the take profit and written unchanged.
            options.SpinEdit2->setValue(2147483647);
        },
        "Button1");
    const std::string text = folder.Read("SYS");
    EXPECT_NE(text.find("Decimals=4"), std::string::npos);
    EXPECT_NE(text.find("StopLoss3=0\r\nTakeProfit3=2147483647"), std::string::npos);
    // No StopLoss0 key appears, so the discarded edit was never written.
    EXPECT_EQ(text.find("StopLoss0"), std::string::npos);
}

TEST_F(MainWindow, RefusedSettingsWriteShowsTheErrorAndKeepsTheFile)
{
    WriteSettings("[Main]\r\nStopLoss0=15\r\n");
    dialogs.ExpectMessage("Corvatek", QString::fromStdString("Unable to write to " + folder.File("SYS")));
    // The settings folder is read-only for the whole dialog, so Apply's write fails.
    WithReadOnlyFolder(folder.Path(),
                       [&] { WithOptions([](TFrmOptions& options) { options.Button4->click(); }, "Button2"); });
    // The failure is reported with the error icon, and the file keeps its old contents byte for
    // byte.
    EXPECT_EQ(dialogs.Of("message").at(0).icon, ui::MsgIcon::Error);
    EXPECT_EQ(folder.Read("SYS"), "[Main]\r\nStopLoss0=15\r\n");
}

TEST_F(MainWindow, HelpOpensTheProgramsOwnHelpWithContentsAndSearch)
{
    Action("DetailedInstructions1")->trigger();
    ASSERT_NE(ctx.Form1->FrmHelp, nullptr);
    TFrmHelp& help = *ctx.Form1->FrmHelp;
    EXPECT_TRUE(help.isVisible());
    QStringList sections;
    for (int i = 0; i < help.Contents->count(); ++i) {
        sections << help.Contents->item(i)->text();
    }
    EXPECT_EQ(sections,
              QStringList({"Entering prices", "Loading prices from a file", "Calculate", "Reading the results",
                           "The calculation file", "Chart windows", "Reading a track record", "Money manager",
                           "Options and the settings file", "Using the keyboard"}));
    // FindNext selects the match in the browser and returns whether one was found.
    EXPECT_TRUE(help.FindNext("Signal was allready calculated"));
    EXPECT_EQ(help.Browser->textCursor().selectedText(), "Signal was allready calculated");
    EXPECT_FALSE(help.FindNext("no such words anywhere"));

    // The calculation window's Help picture and the about dialog lead to the same window.
    help.hide();
    // The Image11 picture shows the same help window again instead of making a new one.
    QTest::mouseClick(ctx.frmNeuralNetExtend->Image11, Qt::LeftButton);
    EXPECT_TRUE(help.isVisible());
    help.hide();
    dialogs.DialogScripts.push_back([](QDialog& about) { Child<QPushButton>(&about, "HelpButton")->click(); });
    Action("Copyrights1")->trigger();
    EXPECT_TRUE(help.isVisible());
    // None of these routes called the shell, since no help file sits next to the program.
    EXPECT_TRUE(dialogs.Of("shell").empty());
}

TEST_F(MainWindow, AHelpFileNextToTheProgramGoesToTheDesktopAndCopyrightsIsCreatedForEachUse)
{
    // With this file present, Help hands its path to the shell instead of opening the built-in
    // window.
    std::ofstream(folder.File("vantrellhelp.chm")) << "help";
    Action("DetailedInstructions1")->trigger();
    ASSERT_EQ(dialogs.Of("shell").size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].text, QString::fromStdString(folder.File("vantrellhelp.chm")));
    EXPECT_EQ(ctx.Form1->FrmHelp, nullptr);

    std::vector<QPointer<QDialog>> shown;
    for (int i = 0; i < 2; ++i) {
        dialogs.DialogScripts.push_back([&](QDialog& dialog) {
            EXPECT_EQ(ctx.FrmAbout, &dialog);
            EXPECT_EQ(dialog.windowTitle(), "Copyrights");
            // The dialog is shown so its layout gives the labels the sizes checked below.
            dialog.show();
            EXPECT_TRUE(Child<QLabel>(&dialog, "FilesLabel")->text().contains(QString::fromStdString(folder.Path())));
            for (const char* name : {"DescriptionLabel", "ProductLabel", "SiteLink", "FilesLabel"}) {
                const QLabel* text = Child<QLabel>(&dialog, name);
                // Each label must be at least as tall as its text needs at its width.
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << name << ": the whole text shows";
            }
            shown.emplace_back(&dialog);
            Child<QPushButton>(&dialog, "OKButton")->click();
        });
        Action("Copyrights1")->trigger();
        // The context pointer is cleared after each use, and the next trigger builds a fresh
        // dialog.
        EXPECT_EQ(ctx.FrmAbout, nullptr);
    }
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& dialog : shown) {
        // A QPointer turns null when its dialog is deleted.
        EXPECT_TRUE(dialog.isNull()) << "destroyed when closed";
    }
}

}  // namespace

TEST_F(MainWindow, NewStepsDownAndRightAndTheWindowMenuListsEveryWindow)
{
    ctx.Form1->resize(1200, 900);
    QApplication::processEvents();
    QMdiSubWindow* first = ctx.Form1->MdiArea->currentSubWindow();
    EXPECT_GE(first->x(), 0);
    EXPECT_GE(first->y(), 0);
    ctx.Form1->new1Click();
    QMdiSubWindow* second = ctx.Form1->MdiArea->currentSubWindow();
    ctx.Form1->new1Click();
    QMdiSubWindow* third = ctx.Form1->MdiArea->currentSubWindow();
    // Each new window steps right and down by the same amount, more than 10 pixels between the
    // first two.
    const int step = second->x() - first->x();
    EXPECT_GT(step, 10);
    EXPECT_EQ(second->pos(), first->pos() + QPoint(step, step));
    EXPECT_EQ(third->pos(), second->pos() + QPoint(step, step));
    third->setWindowTitle("Calculate - gold.csv");

    QMenu* menu = Child<QMenu>(ctx.Form1, "Window1");
    // Emitting aboutToShow twice checks that the list is rebuilt rather than added to.
    emit menu->aboutToShow();
    emit menu->aboutToShow();  // listed anew each time, never twice
    QStringList listed;
    QAction* firstEntry = nullptr;
    for (QAction* entry : menu->actions()) {
        if (entry->isCheckable()) {
            // The checkable entries form the window list, and the active one gets a star for the
            // comparison.
            listed << entry->text() + (entry->isChecked() ? " *" : "");
            firstEntry = firstEntry != nullptr ? firstEntry : entry;
        }
    }
    EXPECT_EQ(listed, QStringList({"&1 Calculate", "&2 Calculate", "&3 Calculate - gold.csv *"}));
    // Triggering an entry activates its sub-window.
    firstEntry->trigger();
    EXPECT_EQ(ctx.Form1->MdiArea->activeSubWindow(), first);

    // Closed down to one window, the next New starts from the middle again.
    third->close();
    second->close();
    first->close();
    // Processing events completes the closes before the next New.
    QApplication::processEvents();
    ctx.Form1->new1Click();
    QMdiSubWindow* again = ctx.Form1->MdiArea->currentSubWindow();
    const QSize area = ctx.Form1->MdiArea->viewport()->size();
    // With no window left, New centres its sub-window by the same clamped half-spare-room rule.
    EXPECT_EQ(again->pos(), QPoint(std::max(0, (area.width() - again->width()) / 2),
                                   std::max(0, (area.height() - again->height()) / 2)));
}

TEST_F(MainWindow, EveryListShowsItsLongestEntryWhole)
{
    // The options dialog exists only while open, so it is built here directly to measure its combo
    // boxes as well.
    TFrmOptions options(dialogs, folder.File("SYS"), ctx.Form1);
    QList<QComboBox*> boxes;
    for (QWidget* window :
         std::initializer_list<QWidget*>{ctx.frmNeuralNetExtend, ctx.FrmSupportLines, ctx.FrmSetLinesPeriod,
                                         ctx.FrmMoneyManager, ctx.FrmMovingAverage, ctx.FrmSetMAOptions, &options}) {
        boxes << window->findChildren<QComboBox*>();
    }
    EXPECT_GE(boxes.size(), 6);
    for (const QComboBox* box : boxes) {
        // A box narrower than its size hint would cut off its longest entry.
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
    }
}
