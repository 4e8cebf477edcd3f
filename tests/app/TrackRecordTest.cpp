/*
 * Tests for the track record window, driven through the main frame and a calculation window. Each
 * test writes a generated price file and loads it by answering the scripted file dialog. It then
 * opens the window, sets a step and the seed 3, runs, and waits for the end. Results are checked
 * against the backtest library's own WalkForward, Summarise and TrackRecordLineOf on the same
 * prices and options. Other tests cover locking, cancelling and closing. Load must come before
 * Start, because the track record command stays disabled until a long enough history is loaded.
 */
#include "AppTest.h"
#include "backtest/StepsFile.h"
#include "calc/window/TFrmTrackRecord.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "prices/PriceFile.h"
#include "runtime/Convert.h"
#include "ui/PictureButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// A MetaTrader export of `count` hourly bars that swing around 1.30.
std::string History(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The sine has amplitude 0.004 and the cosine 0.0015, so every close stays within 1.3 ±
        // 0.0055; for i = 0 the close is 1.3 + 0 + 0.0015 = 1.3015.
        const double close = 1.3 + 0.004 * std::sin(0.35 * i) + 0.0015 * std::cos(1.7 * i);
        // Only the close field varies from row to row; date, time and the three fields of 1 are
        // the same on every row, and the close is written to 4 decimals.
        text += "2020.01.02,10:00,1,1,1," + rt::FormatFixed(close, 4) + ",100\n";
    }
    return text;
}

class TrackRecord : public AppTest {
protected:
    // The fixture keeps the calculation window active at construction; a test that opens another
    // one must fetch it again, as the last test does after new1Click.
    TrackRecord() { calc = ctx.Form1->ActiveCalculation(); }

    void Load(const std::string& name, int prices)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // file is on disk before the click loads it.
        std::ofstream(folder.File(name), std::ios::binary) << History(prices);
        // The queued path answers the open-file dialog that the click on LoadImage brings up.
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(name)));
        QTest::mouseClick(calc->LoadImage, Qt::LeftButton);
    }
    // Opens the window for the active calculation window and starts a test of `step`.
    TFrmTrackRecord* Start(int step)
    {
        TFrmTrackRecord* window = ctx.Form1->OpenTrackRecord(*calc);
        window->StepBox->setValue(step);
        // A fixed seed makes the run repeatable, so the tests can recompute the same steps with
        // WalkForward and the window's Options().
        window->SeedBox->setValue(3);
        window->RunButton->click();
        return window;
    }
    static bool WaitForEnd(TFrmTrackRecord* window)
    {
        // The spy is made before Running() is checked, so an end that comes after the check is
        // still caught. A test that has already ended returns true at once; otherwise it waits up
        // to 120 seconds.
        QSignalSpy ended(window, &TFrmTrackRecord::testEnded);
        return !window->Running() || ended.wait(120000);
    }

    TfrmNeuralNetExtend* calc = nullptr;
};

TEST_F(TrackRecord, AHistoryTooShortOrANegativeDistanceGetsNoTestAndSaysWhy)
{
    QAction* command = ctx.Form1->TrackRecordAction;
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(calc->TrackRecordButton->isEnabled());
    Load("sixty.csv", 60);
    // With 60 prices, 40 short of the 100 needed, the command stays off and its tooltip gives the
    // count held.
    EXPECT_FALSE(command->isEnabled());
    EXPECT_EQ(command->toolTip(),
              "A track record needs a history of at least 100 prices loaded from a price file; this window holds 60.");
    EXPECT_EQ(calc->TrackRecordButton->toolTip(), command->toolTip());
    Load("enough.csv", 100);
    EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(calc->TrackRecordButton->isEnabled());
    // A level at the price, or on its winning side, would end every trade at once.
    for (const char* takeProfit : {"-30", "0"}) {
        calc->TakeProfitEdit->setText(takeProfit);
        dialogs.ExpectMessage("Corvatek", "A track record needs a stop loss and a take profit of at least 1 pip: a "
                                          "level at the price would end every trade at its first bar.");
        command->trigger();
        EXPECT_EQ(ctx.Form1->findChild<TFrmTrackRecord*>(), nullptr) << takeProfit;
    }
    // Clearing drops the loaded history, so the command falls back to disabled.
    calc->ClearButtonClick();
    EXPECT_FALSE(command->isEnabled()) << "Clear drops the history";
}

// The window runs the command line's test: the same file, settings and seed give the same steps.
TEST_F(TrackRecord, TheWindowGivesTheCommandLinesNumbersAndItsLine)
{
    Load("history.csv", 140);
    TFrmTrackRecord* window = Start(12);
    // While the test runs, the teaching counter reports teaching, which is what keeps calculation
    // windows from starting their own.
    EXPECT_TRUE(ctx.Form1->TeachingCounter->AnyTeaching()) << "no calculation window teaches meanwhile";
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_FALSE(ctx.Form1->TeachingCounter->AnyTeaching());

    backtest::TBacktestOptions options = window->Options();
    const std::vector<double> prices =
        prices::ReadPriceFile(folder.File("history.csv"), {}, std::numeric_limits<std::size_t>::max()).Prices;
    ASSERT_EQ(prices, calc->Model.History());
    const std::vector<backtest::TStepResult> expected = backtest::WalkForward(prices, options);
    const std::vector<backtest::TStepResult> shown = window->DoneSteps();
    ASSERT_EQ(shown.size(), expected.size());
    ASSERT_EQ(shown.size(), 6u);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        EXPECT_EQ(shown[k].Bar, expected[k].Bar);
        EXPECT_EQ(shown[k].Short.Pips, expected[k].Short.Pips);
        EXPECT_EQ(shown[k].Long.Signal, expected[k].Long.Signal);
        EXPECT_EQ(shown[k].CoinFlip.Outcome, expected[k].CoinFlip.Outcome);
    }
    const backtest::TSummary shortTerm = backtest::Summarise(expected, &backtest::TStepResult::Short);
    // Row 0 of the table holds the short-term figures, matched here against Summarise over the
    // Short results.
    EXPECT_EQ(window->Table->item(0, window->Table->Column("won"))->text(), QString::number(shortTerm.Wins));
    EXPECT_EQ(window->Table->item(0, window->Table->Column("total pips"))->text(),
              QString::fromStdString(backtest::PipsText(shortTerm.TotalPips)));
    EXPECT_TRUE(window->Status->text().startsWith("Done: 6 steps"));
    EXPECT_TRUE(window->ExportButton->isEnabled());
    // Its steps file is the command line's, for the same test.
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("steps.csv")));
    window->ExportButton->click();
    std::ifstream in(folder.File("steps.csv"), std::ios::binary);
    // The whole exported file is read into one string for ReadStepsFile.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const backtest::TStepsFile exported = backtest::ReadStepsFile(text);
    EXPECT_EQ(exported.Run.Seed, 3u);
    EXPECT_EQ(exported.Run.Step, 12u);
    ASSERT_EQ(exported.Steps.size(), 6u);
    EXPECT_EQ(exported.Steps.back().Long.Pips, expected.back().Long.Pips);

    // Under the results: the line of this history and these settings, until either changes.
    const backtest::TTrackRecordLine line = backtest::TrackRecordLineOf(expected);
    EXPECT_EQ(calc->TrackRecordLine->toolTip().toStdString(), line.Text);
    EXPECT_EQ(calc->TrackRecordLine->text().toStdString(), line.Brief);
    EXPECT_FALSE(calc->TrackRecordLine->isHidden());
    // The letter O makes the stop loss no number, and the line disappears at once.
    calc->StopLossEdit->setText("3O");  // no number: no line either
    EXPECT_TRUE(calc->TrackRecordLine->isHidden());
    calc->StopLossEdit->setText("30");
    // A rerun with the same history and settings brings the line back.
    window->RunButton->click();
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_FALSE(calc->TrackRecordLine->isHidden()) << "the same history and settings again";

    // Another instrument: its history has no record, and a test of the first one ending now gives
    // it none.
    Load("other.csv", 150);
    EXPECT_TRUE(calc->TrackRecordLine->isHidden());
    window->RunButton->click();
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_TRUE(calc->TrackRecordLine->isHidden());
    window->close();
}

// Made from a history and its settings alone, the window says what it tests and announces its line
// to whoever listens.
TEST_F(TrackRecord, AWindowMadeFromAValueAnnouncesItsLine)
{
    backtest::TTrackRecordInput input;
    for (int i = 0; i < 140; ++i) {
        input.History.push_back(1.3 + 0.004 * std::sin(0.35 * i) + 0.0015 * std::cos(1.7 * i));
    }
    input.Settings = {25, 40, 4};
    input.Name = "series.csv";
    input.TimeFrame = "H1";
    // The window is built from the input value alone, with no calculation window behind it. Its
    // line is seen only through lineReady.
    auto* window = new TFrmTrackRecord(dialogs, input, nullptr);
    std::vector<std::pair<backtest::TTrackRecordLine, backtest::TTrackRecordKey>> told;
    QObject::connect(window, &TFrmTrackRecord::lineReady,
                     [&told](const backtest::TTrackRecordLine& line, const backtest::TTrackRecordKey& key) {
                         told.emplace_back(line, key);
                     });
    EXPECT_EQ(window->windowTitle(), "Track record - series.csv");
    EXPECT_TRUE(window->Header->text().startsWith("series.csv: 140 prices, H1, stop loss 25 / take profit 40 pips"))
        << window->Header->text().toStdString();

    window->StepBox->setValue(12);
    window->SeedBox->setValue(3);
    window->RunButton->click();
    ASSERT_TRUE(WaitForEnd(window));
    // Exactly one announcement per finished run, carrying the line and the key of this input.
    ASSERT_EQ(told.size(), 1u);
    const std::vector<backtest::TStepResult> expected = backtest::WalkForward(input.History, window->Options());
    EXPECT_EQ(told[0].first.Text, backtest::TrackRecordLineOf(expected).Text);
    EXPECT_EQ(told[0].second, backtest::KeyOf(input));
    window->close();
}

TEST_F(TrackRecord, CancelKeepsTheStepsDoneAndFreesTheProgram)
{
    // With 400 prices and a step of 1 the run lasts long enough to be cancelled part way.
    Load("history.csv", 400);
    TFrmTrackRecord* window = Start(1);
    // One test at a time: a second window waits for it, as a Calculate does.
    TFrmTrackRecord* second = ctx.Form1->OpenTrackRecord(*calc);
    dialogs.ExpectMessage("Information", "A calculation window is teaching or another track record is running; run "
                                         "this one when it has finished.");
    second->RunButton->click();
    // The refused window never starts, and closing it leaves the first test running.
    EXPECT_FALSE(second->Running());
    second->close();
    // A calculation window says what holds it.
    const QString why = "A track record is running on history.csv";
    EXPECT_EQ(calc->LockNote->text(), why);
    EXPECT_TRUE(calc->LockNote->isVisibleTo(calc));
    EXPECT_EQ(calc->Image12->toolTip(), why);
    // Waits up to 1200 × 50 ms = 60 s for at least one step to finish, so the cancel lands after
    // some progress.
    for (int i = 0; i < 1200 && window->Progress->value() == 0; ++i) {
        QTest::qWait(50);
    }
    window->CancelButton->click();
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_GT(window->DoneSteps().size(), 0u);
    EXPECT_LT(window->DoneSteps().size(), 326u);
    // The progress bar counts finished steps, so it must equal the steps kept.
    EXPECT_EQ(window->DoneSteps().size(), static_cast<std::size_t>(window->Progress->value()));
    const auto cell = [window](const char* column) {
        return window->Table->item(2, window->Table->Column(column))->text().toULongLong();
    };
    // The buy and sell counts in row 2 add up to the steps done, which shows the summary covers
    // only completed steps.
    EXPECT_EQ(cell("buy") + cell("sell"), window->DoneSteps().size()) << "the figures are those of the steps done";
    EXPECT_TRUE(window->Status->text().startsWith("Cancelled after")) << window->Status->text().toStdString();
    EXPECT_TRUE(window->RunButton->isEnabled());
    EXPECT_FALSE(window->ExportButton->isEnabled());
    EXPECT_FALSE(ctx.Form1->TeachingCounter->AnyTeaching());
    EXPECT_FALSE(calc->LockNote->isVisibleTo(calc));
    EXPECT_EQ(calc->Image12->toolTip(), TfrmNeuralNetExtend::kCalculateHint);
    EXPECT_TRUE(calc->TrackRecordLine->isHidden()) << "a cancelled test gives no line";
    window->close();
}

// A 1280 x 800 laptop at twice the scale gives 640 x 400 with its panel and the window's frame: the
// window still fits, its table and chart scrolling.
TEST_F(TrackRecord, TheWindowFitsALaptopAtTwiceTheScale)
{
    Load("history.csv", 140);
    TFrmTrackRecord* window = ctx.Form1->OpenTrackRecord(*calc);
    const QSize least = window->minimumSizeHint();
    // 20 and 80 pixels are left for the window frame and the panel on the 640 x 400 screen.
    EXPECT_LE(least.width(), 640 - 20) << least.width();
    EXPECT_LE(least.height(), 400 - 80) << least.height();
    window->close();
}

TEST_F(TrackRecord, ClosingTheProgramStopsTheTestAndCloses)
{
    Load("history.csv", 400);
    QPointer<TFrmTrackRecord> window = Start(1);
    // The frame refuses this first close while the test runs, then closes itself once the workers
    // stop.
    EXPECT_FALSE(ctx.Form1->close()) << "closes once the test has stopped";
    // Polls for up to 600 × 50 ms = 30 s.
    for (int i = 0; i < 600 && ctx.Form1->isVisible(); ++i) {
        QTest::qWait(50);
    }
    EXPECT_FALSE(ctx.Form1->isVisible()) << "the frame closed";
    // The QPointer is still set, so the track record window outlived the frame's close and kept
    // its status.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Status->text().startsWith("Cancelled after"));
}

TEST_F(TrackRecord, ClosingTheCalculationWindowLeavesTheTestToFinish)
{
    Load("history.csv", 140);
    QPointer<TFrmTrackRecord> window = Start(12);
    ctx.Form1->MdiArea->closeAllSubWindows();
    // Lets the queued closes of the calculation windows take effect before the checks.
    QApplication::processEvents();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_TRUE(window->Status->text().startsWith("Done: 6 steps"));
    EXPECT_EQ(window->DoneSteps().size(), 6u);

    // Closed while it runs, the window goes once its workers have stopped.
    ctx.Form1->new1Click();
    // new1Click opens a fresh calculation window, and calc is refreshed because the old one was
    // closed above.
    calc = ctx.Form1->ActiveCalculation();
    Load("again.csv", 400);
    QPointer<TFrmTrackRecord> second = Start(1);
    second->close();
    // The window hides at once on close, but its deletion waits for its workers.
    EXPECT_TRUE(second->isHidden());
    // The QPointer turns null when the window is deleted; polls for up to 30 s.
    for (int i = 0; i < 600 && second; ++i) {
        QTest::qWait(50);
    }
    EXPECT_FALSE(second) << "deleted after its workers stopped";
    EXPECT_FALSE(ctx.Form1->TeachingCounter->AnyTeaching());
    window->close();
}

}  // namespace
