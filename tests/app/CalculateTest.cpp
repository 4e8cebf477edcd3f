/*
 * Tests of the calculation window's Calculate command. The Calculate fixture owns one window tied
 * to a shared teaching counter. Tests fill the short row (boxes 1 to 10) and the long row (boxes
 * 11 to 20), or load a price file, then press Calculate through the handler or by clicking
 * Image12. They then check the model, the result texts, the files left in the test folder (SYS
 * settings, the SignalData_ log, the training files 1.txt and 2.txt) and the messages that dialogs
 * records. Expected messages are registered with ExpectMessage before the call. Several tests
 * recompute the same prices through backtest::ComputeSignals with the same seed and demand equal
 * numbers. Others use a QTimer probe, which can only fire while CalculateButtonClick is still
 * processing events, to inspect the window during teaching.
 */
#include "WindowTest.h"
#include "backtest/WalkForward.h"
#include "calc/SignalMath.h"
#include "calc/SignalNetwork.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"
#include "runtime/TextFile.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <iostream>
#include <tuple>

namespace {

class Calculate : public WindowTest {
protected:
    // The fixed seed makes teaching repeatable; the tests that compare against ComputeSignals pass
    // the same 777.
    Calculate() { w.SetSeedSource(rt::Random::FixedSeed(777)); }

    // Writes ten prices with four decimals into boxes first to first+9; first 1 is the short row,
    // 11 the long row. prices must hold at least ten values, e.g. Line(1.33, 0.001) gives "1.3300"
    // to "1.3390".
    void Fill(int first, const std::vector<double>& prices)
    {
        for (int k = 0; k < 10; ++k) {
            w.Edit(first + k)->setText(QString::number(prices[static_cast<std::size_t>(k)], 'f', 4));
        }
    }
    // Gives start, start+step, ..., start+9*step; with Line(1.3300, 0.0010) the last, current
    // price is 1.3390, the base the level checks count pips from.
    static std::vector<double> Line(double start, double step)
    {
        std::vector<double> prices;
        for (int k = 0; k < 10; ++k) {
            prices.push_back(start + step * k);
        }
        return prices;
    }
    // Returns bare file names in the test folder matching a wildcard, files only, so tests can see
    // what Calculate wrote or removed.
    QStringList Files(const QString& pattern) const
    {
        return QDir(QString::fromStdString(folder.Path())).entryList({pattern}, QDir::Files);
    }
    // Reads the one signal log; EXPECT_EQ flags zero or several logs, and with none an empty list
    // comes back instead of a read of a missing file.
    std::vector<std::string> LogLines() const
    {
        const QStringList logs = Files("SignalData_*.txt");
        EXPECT_EQ(logs.size(), 1);
        return logs.isEmpty() ? std::vector<std::string>{} : rt::SplitLines(folder.Read(logs[0].toStdString()));
    }

    // Windows built with &lock share this counter, so one teaching locks them all; a window built
    // without it gets a counter of its own.
    TTeachingCounter lock;
    // Declared after lock because members are initialised in declaration order, and w takes lock's
    // address.
    TfrmNeuralNetExtend w{dialogs, folder.Paths(), &lock};
};

TEST_F(Calculate, RisingRowsGiveBuyWithTheLevelsAroundTheCurrentPrice)
{
    Fill(1, Line(1.3300, 0.0010));
    Fill(11, Line(1.3300, 0.0012));
    w.CalculateButtonClick();

    EXPECT_EQ(w.Model.ShortSignal, calc::kBuy);
    EXPECT_EQ(w.Model.LongSignal, calc::kBuy);
    const double stopLoss = rt::StrToFloat(w.StopLossShortStaticText->text().toStdString());
    const double takeProfit = rt::StrToFloat(w.TakeProfitShortStaticText->text().toStdString());
    EXPECT_NEAR(stopLoss, 1.3390 - 0.0030, 1e-9);  // 30 pips of "15 Min"
    EXPECT_NEAR(takeProfit, 1.3390 + 0.0030, 1e-9);
    EXPECT_EQ(w.StopLossLongStaticText->text(), "1.3363");  // 1.5 x 30 pips below 1.3408
    EXPECT_EQ(w.TakeProfitLongStaticText->text(), "1.3453");
    // The buy share leads by at least ten points while both shares still add up to 100.
    EXPECT_GE(w.Model.ShortBuyPercent - w.Model.ShortSellPercent, 10);
    EXPECT_FLOAT_EQ(w.Model.ShortBuyPercent + w.Model.ShortSellPercent, 100);
    EXPECT_TRUE(w.Label1->text().startsWith("Buy ")) << w.Label1->text().toStdString();
    EXPECT_EQ(w.PredictedPriceShortStaticText->text(),
              QString::fromStdString(rt::FormatPrice(w.Model.ShortSeries[10], 4)));
    EXPECT_EQ(w.Model.ShortSeries.size(), 11u);
    EXPECT_EQ(w.Model.LongSeries.size(), 11u);
    // After a full calculation every chart and picture of both terms is shown.
    for (QWidget* shown : std::initializer_list<QWidget*>{w.PaintBox1, w.PaintBox2, w.Image30, w.Image31, w.Image4,
                                                          w.Image5, w.Image20, w.Image21}) {
        EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
    }
    // The Results panel ends at x 994: the long-term picture stays inside it.
    EXPECT_LE(w.Image5->x() + w.Image5->pixmap().deviceIndependentSize().width(), 994);
    EXPECT_TRUE(w.ProgressBar1->isHidden());
    EXPECT_FALSE(w.Model.NotCalculated());
    // The short and long training files, 1.txt and 2.txt, are deleted once teaching ends.
    EXPECT_TRUE(Files("*.txt").filter(QRegularExpression("^[12]\\.txt$")).isEmpty()) << "training files deleted";
    // The settings file keeps the used stop loss, take profit and decimals as CRLF-separated
    // lines.
    EXPECT_NE(folder.Read("SYS").find("StopLoss1=30\r\nTakeProfit1=30\r\nDecimals=4"), std::string::npos);

    const auto lines = LogLines();
    // The log holds seven lines per term with a blank line between; the long levels are literal
    // because they are worked out above.
    const std::vector<std::string> expected = {
        "Short Term Signal:",
        "BUY",
        w.StopLossShortStaticText->text().toStdString(),
        w.TakeProfitShortStaticText->text().toStdString(),
        w.PredictedPriceShortStaticText->text().toStdString(),
        rt::FloatToStrGeneral(w.Model.ShortBuyPercent) + "%",
        rt::FloatToStrGeneral(w.Model.ShortSellPercent) + "%",
        "",
        "Long Term Signal:",
        "BUY",
        "1.3363",
        "1.3453",
        w.PredictedPriceLongStaticText->text().toStdString(),
        rt::FloatToStrGeneral(w.Model.LongBuyPercent) + "%",
        rt::FloatToStrGeneral(w.Model.LongSellPercent) + "%",
    };
    EXPECT_EQ(lines, expected);

    // Pressing Calculate again on unchanged prices only informs. Calls.at(0) being this message
    // also shows that the first Calculate raised none.
    dialogs.ExpectMessage("Information", "Signal was allready calculated for this data");
    w.CalculateButtonClick();
    EXPECT_EQ(dialogs.Calls.at(0).icon, ui::MsgIcon::Information);
}

TEST_F(Calculate, IndexLevelResultsShowWholeAndReadable)
{
    Fill(1, Line(10262.80, 8.25));
    Fill(11, Line(10262.80, -8.25));
    // Index 1 selects the two-decimal setting, so a pip is 0.01 and the last short price 10262.80
    // + 9 x 8.25 = 10337.05 anchors the levels.
    w.DecimalComboBox->setCurrentIndex(1);
    w.CalculateButtonClick();
    ASSERT_EQ(w.Model.ShortSignal, calc::kBuy);
    // The falling long row gives a sell, so both directions' texts are measured below.
    ASSERT_EQ(w.Model.LongSignal, calc::kSell);
    EXPECT_EQ(w.StopLossShortStaticText->text(), "10336.75");  // 30 pips of 0.01 below 10337.05
    EXPECT_NEAR(w.Model.ShortSeries[10], 10337.05, 80) << "predicted in the prices' own range";
    for (QWidget* box : std::initializer_list<QWidget*>{
             w.StopLossShortStaticText, w.TakeProfitShortStaticText, w.StopLossLongStaticText,
             w.TakeProfitLongStaticText, w.PredictedPriceShortStaticText, w.PredictedPriceLongStaticText}) {
        // Each result text must fit its box with 4 px to spare in a font of at least 8 px, so
        // index-sized numbers are neither clipped nor shrunk unreadably.
        const QString text = box->property("text").toString();
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(text), box->width() - 4) << text.toStdString();
        EXPECT_GE(box->font().pixelSize(), 8) << text.toStdString();
    }
}

TEST_F(Calculate, TheCommandLineGivesTheWindowsNumbersForTheSamePricesAndSeed)
{
    const std::vector<double> prices = {1.3301, 1.3312, 1.3308, 1.3329, 1.3333, 1.3321, 1.3347, 1.3352, 1.3345, 1.3358};
    Fill(1, prices);
    // Both rows hold the same prices, so the single list ComputeSignals takes stands for both
    // terms.
    Fill(11, prices);
    w.CalculateButtonClick();
    const std::uint64_t seed = 777;  // the fixture's
    // {30, 30, 4} are the stop loss, take profit and decimals the fresh window uses. Exact
    // equality below requires the same arithmetic, not just close results.
    const backtest::TSignals fromCli = backtest::ComputeSignals(w.Model.ShortInputs.values(), {30, 30, 4}, &seed);
    EXPECT_EQ(fromCli.Short.Predicted, w.Model.ShortSeries[10]);
    EXPECT_EQ(fromCli.Long.Predicted, w.Model.LongSeries[10]);
    EXPECT_EQ(fromCli.Short.Decision.Signal, w.Model.ShortSignal);
    EXPECT_EQ(fromCli.Long.Decision.Signal, w.Model.LongSignal);
    EXPECT_EQ(fromCli.Short.Decision.Buy, w.Model.ShortBuyPercent);
    EXPECT_EQ(fromCli.Long.Decision.Sell, w.Model.LongSellPercent);
    // Levels are compared only when the short term trades.
    if (w.Model.ShortSignal != calc::kNoTrade) {
        EXPECT_EQ(rt::FormatPrice(fromCli.Short.Decision.StopLoss, 4), w.StopLossShortStaticText->text().toStdString());
    }
}

// The window after a load and the command line on the same history: the same signals, levels,
// predictions and percentages, for histories shorter than, as long as and longer than the fifty
// prices the long term learns from.
TEST_F(Calculate, TheCommandLineGivesTheWindowsNumbersForTheSameLoadedHistoryAndSeed)
{
    const std::uint64_t seed = 777;  // the fixture's
    int traded = 0;
    // The counts surround the fifty long-term prices: the minimum of ten, just above it, below
    // fifty, exactly fifty and beyond.
    for (const int count : {10, 11, 37, 50, 80}) {
        SCOPED_TRACE(count);
        std::vector<double> history;
        std::string csv;
        for (int i = 0; i < count; ++i) {
            // Each price passes through text and back, so the window reading the file and the list
            // given to ComputeSignals hold identical doubles.
            const std::string text = rt::FormatFixed(1.3000 + 0.0040 * std::sin(0.7 * i) + 0.0003 * i, 4);
            history.push_back(rt::StrToFloat(text));
            // Only the sixth field, the close, carries the price; the other fields are filler.
            csv += "2008.01.02,10:00,1.1,1.3,1.0," + text + ",100\r\n";
        }
        const std::string name = "history" + std::to_string(count) + ".csv";
        std::ofstream(folder.File(name), std::ios::binary) << csv;
        // A fresh window for each count, so nothing loaded earlier carries over; its seed is reset
        // to 777 to match the CLI.
        TfrmNeuralNetExtend window{dialogs, folder.Paths(), &lock};
        window.SetSeedSource(rt::Random::FixedSeed(777));
        // Queued answer to the open-file dialog that LoadButtonClick shows.
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(name)));
        window.LoadButtonClick();
        ASSERT_EQ(window.ComboBox1->currentText(), "From File");
        window.CalculateButtonClick();
        ASSERT_FALSE(window.Model.NotCalculated());

        const backtest::TSignals fromCli = backtest::ComputeSignals(history, {30, 30, 4}, &seed);
        EXPECT_EQ(fromCli.Short.Series, window.Model.ShortSeries.values());
        EXPECT_EQ(fromCli.Long.Series, window.Model.LongSeries.values());
        // The long series holds at most kLongTermPrices prices plus the prediction: 37 prices give
        // 38 entries, 80 give 51.
        EXPECT_EQ(window.Model.LongSeries.size(), std::min<std::size_t>(history.size(), calc::kLongTermPrices) + 1);
        EXPECT_EQ(fromCli.Short.Decision.Signal, window.Model.ShortSignal);
        EXPECT_EQ(fromCli.Long.Decision.Signal, window.Model.LongSignal);
        EXPECT_EQ(fromCli.Short.Decision.Buy, window.Model.ShortBuyPercent);
        EXPECT_EQ(fromCli.Short.Decision.Sell, window.Model.ShortSellPercent);
        EXPECT_EQ(fromCli.Long.Decision.Buy, window.Model.LongBuyPercent);
        EXPECT_EQ(fromCli.Long.Decision.Sell, window.Model.LongSellPercent);
        // Each term that trades adds one, as the bools convert to 0 or 1.
        traded += (fromCli.Short.Decision.Signal != calc::kNoTrade) + (fromCli.Long.Decision.Signal != calc::kNoTrade);
        for (const auto& [out, stopLoss, takeProfit] :
             {std::tuple(fromCli.Short, window.StopLossShortStaticText, window.TakeProfitShortStaticText),
              std::tuple(fromCli.Long, window.StopLossLongStaticText, window.TakeProfitLongStaticText)}) {
            if (out.Decision.Signal != calc::kNoTrade) {
                EXPECT_EQ(rt::FormatPrice(out.Decision.StopLoss, 4), stopLoss->text().toStdString());
                EXPECT_EQ(rt::FormatPrice(out.Decision.TakeProfit, 4), takeProfit->text().toStdString());
            }
        }
    }
    // Across the ten terms, more than four must trade, so the level comparisons really ran.
    EXPECT_GT(traded, 4) << "levels compared";
}

TEST_F(Calculate, FiftyAndSeventyPipsAroundOnePointTwo)
{
    // 1.1910 + 9 x 0.0010 = 1.2000, the current price of both rows.
    Fill(1, Line(1.1910, 0.0010));  // rising to the current price 1.2000
    Fill(11, Line(1.1910, 0.0010));
    w.StopLossEdit->setText("50");
    w.TakeProfitEdit->setText("70");
    w.CalculateButtonClick();
    ASSERT_EQ(w.Model.ShortSignal, calc::kBuy);
    ASSERT_EQ(w.Model.LongSignal, calc::kBuy);
    // 50 and 70 pips of 0.0001 around 1.2000 give 1.1950 and 1.2070.
    EXPECT_EQ(w.StopLossShortStaticText->text(), "1.1950");
    EXPECT_EQ(w.TakeProfitShortStaticText->text(), "1.2070");
    // The long term uses 1.5 times the pips: 75 below gives 1.1925, 105 above gives 1.2105.
    EXPECT_EQ(w.StopLossLongStaticText->text(), "1.1925");
    EXPECT_EQ(w.TakeProfitLongStaticText->text(), "1.2105");
    EXPECT_EQ(w.StopLossEdit->text(), "50") << "stored for the time frame and read back";
}

TEST_F(Calculate, AnIncompleteLongRowIsSkippedSilentlyAndLoggedAsNoData)
{
    Fill(1, Line(1.3400, -0.0010));
    // Only the short row is filled, so the long term is skipped without any dialog.
    w.CalculateButtonClick();
    EXPECT_EQ(w.Model.ShortSignal, calc::kSell);
    EXPECT_FALSE(w.PaintBox1->isHidden());
    EXPECT_TRUE(w.PaintBox2->isHidden());
    EXPECT_TRUE(dialogs.Calls.empty());
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    // lines[1] is the short signal, right after its heading.
    EXPECT_EQ(lines[1], "SELL");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"Long Term Signal:", "NO DATA"}));
}

TEST_F(Calculate, BothRowsIncompleteComputeNothingYetCountAsCalculated)
{
    // Neither row is complete, so no term is computed.
    w.Edit(1)->setText("1.2");
    w.Edit(20)->setText("1.3");
    w.CalculateButtonClick();
    EXPECT_TRUE(Files("SignalData_*").isEmpty());
    EXPECT_TRUE(w.PaintBox1->isHidden());
    EXPECT_TRUE(w.Label1->text().isEmpty());
    // The window still counts as calculated, so the repeat below only gets the information
    // message.
    EXPECT_FALSE(w.Model.NotCalculated());
    dialogs.ExpectMessage("Information", "Signal was allready calculated for this data");
    w.CalculateButtonClick();
}

// No text the window shows of its own (results, labels) reads "nan" or "inf"; typed text is the user's.
void ExpectNoNonNumbers(const QWidget& window, const std::string& context)
{
    // Whole words, any case, so "NaN", "INF" and "Infinity" match but digits next to other letters
    // do not.
    static const QRegularExpression nonNumber(R"(\b(nan|inf|infinity)\b)", QRegularExpression::CaseInsensitiveOption);
    // Editable boxes hold the user's typing, which in the bad-input cases is "nan" or "inf" on
    // purpose; only read-only result boxes are checked.
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(!edit->isReadOnly() || !nonNumber.match(edit->text()).hasMatch())
            << context << ": " << edit->objectName().toStdString();
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        EXPECT_FALSE(nonNumber.match(label->text()).hasMatch()) << context << ": " << label->objectName().toStdString();
    }
}

TEST_F(Calculate, ABadInputStopsCalculateBeforeAnythingIsWritten)
{
    // The message quotes the first forty characters of such a paste followed by "...".
    const QString paste = QString("1.3358").repeated(1700);  // 10,200 characters
    const std::string pasteQuoted = paste.left(40).toStdString() + "...";
    const struct {
        int box;  // 0: the stop loss, -1: the take profit
        QString text;
        const char* caption;
        std::string message;
    } cases[] = {{4, "x", "Corvatek", "'x' is not a valid floating point value"},
                 {4, "   ", "Corvatek", "'   ' is not a valid floating point value"},
                 {4, "1,3358", "Corvatek", "'1,3358' is not a valid floating point value"},
                 {17, "1,3", "Corvatek", "'1,3' is not a valid floating point value"},
                 {4, "nan", "Corvatek", "'nan' is not a valid floating point value"},
                 {14, "inf", "Corvatek", "'inf' is not a valid floating point value"},
                 {4, paste, "Corvatek", "'" + pasteQuoted + "' is not a valid floating point value"},
                 {0, "3.5", "Corvatek", "'3.5' is not a valid integer value"},
                 {-1, "99999999999", "Corvatek", "'99999999999' is not a valid integer value"},
                 {4, "0", "Input error", "Prices must be greater than 0: 0 is not."},
                 {4, "-1", "Input error", "Prices must be greater than 0: -1 is not."},
                 {15, "-1.2", "Input error", "Prices must be greater than 0: -1.2 is not."},
                 {4, "1e308", "Input error", "Prices must be below 1000000000000: 1E308 is not."},
                 {14, "1e12", "Input error", "Prices must be below 1000000000000: 1000000000000 is not."},
                 {0, "-5", "Input error", "Stop loss must be 0 pips or more: -5 is not."},
                 {-1, "-1", "Input error", "Take profit must be 0 pips or more: -1 is not."},
                 {-1, "20000", "Input error", "Take profit of 20000 pips would reach 0 or below from 1.339."},
                 {0, "13390", "Input error", "Stop loss of 13390 pips would reach 0 or below from 1.339."},
                 {-1, "9000", "Input error",
                  "Take profit of 9000 pips (1.5 times for the long term) would reach 0 or below from 1.339."},
                 {10, "0", "Input error", "Prices must be greater than 0: 0 is not."}};
    // Each case starts from the same valid prices and 30/30 pips, so only the one altered box is
    // wrong.
    for (const auto& c : cases) {
        const std::string context = c.message;
        Fill(1, Line(1.3300, 0.0010));
        Fill(11, Line(1.3300, 0.0010));
        w.StopLossEdit->setText("30");
        w.TakeProfitEdit->setText("30");
        (c.box == 0 ? w.StopLossEdit : c.box == -1 ? w.TakeProfitEdit : w.Edit(c.box))->setText(c.text);
        dialogs.ExpectMessage(c.caption, QString::fromStdString(c.message));
        // Clicking the Calculate picture goes through the button's signal, not only the handler.
        QTest::mouseClick(w.Image12, Qt::LeftButton);
        EXPECT_EQ(dialogs.Calls.back().icon, ui::MsgIcon::Error);
        EXPECT_TRUE(w.Model.NotCalculated()) << context;
        EXPECT_FALSE(w.Busy());
        EXPECT_TRUE(w.ProgressBar1->isHidden());
        EXPECT_TRUE(w.Image12->isEnabled());
        EXPECT_TRUE(w.Label1->text().isEmpty());
        // The folder starts empty, and a refused Calculate must leave it so: no settings, training
        // file or log.
        EXPECT_TRUE(Files("*").isEmpty()) << "no settings, training file or log: " << context;
        ExpectNoNonNumbers(w, context);
    }
}

TEST_F(Calculate, AnEmptyPriceBoxLeavesItsTermWithoutData)
{
    Fill(1, Line(1.3300, 0.0010));
    Fill(11, Line(1.3300, 0.0010));
    // One empty short box makes the short term have no data; the long term still computes and the
    // window counts as calculated.
    w.Edit(4)->clear();
    QTest::mouseClick(w.Image12, Qt::LeftButton);
    EXPECT_TRUE(w.Model.ShortTermNoData);
    EXPECT_FALSE(w.Model.LongTermNoData);
    EXPECT_FALSE(w.Model.NotCalculated());
    ExpectNoNonNumbers(w, "short term empty");
}

TEST_F(Calculate, AddBoxesTakeAnyTextAndCalculateJudgesIt)
{
    // Add with an empty add box refuses and shifts nothing into the row.
    dialogs.ExpectMessage("Input error", "No data entered!");
    QTest::mouseClick(w.Image13, Qt::LeftButton);
    EXPECT_TRUE(w.Edit(10)->text().isEmpty());

    Fill(1, Line(1.3300, 0.0010));
    QTest::keyClicks(w.ShortTermAddEdit, "1e308");
    QTest::mouseClick(w.Image13, Qt::LeftButton);
    // Add takes the text unchecked into box 10 and shifts the row, so box 1 now holds the former
    // box 2.
    EXPECT_EQ(w.Edit(10)->text(), "1e308");
    EXPECT_EQ(w.Edit(1)->text(), "1.3310");
    dialogs.ExpectMessage("Input error", "Prices must be below 1000000000000: 1E308 is not.");
    QTest::mouseClick(w.Image12, Qt::LeftButton);

    // A paste keeps every character; the message quotes the first forty.
    w.ShortTermAddEdit->setText(QString("9,").repeated(5000));
    QTest::mouseClick(w.Image13, Qt::LeftButton);
    // All 10,000 characters of the paste reach the box; only Calculate judges them.
    EXPECT_EQ(w.Edit(10)->text().size(), 10000);
    dialogs.ExpectMessage("Corvatek", "'" + QString("9,").repeated(20) + "...' is not a valid floating point value");
    QTest::mouseClick(w.Image12, Qt::LeftButton);
    ExpectNoNonNumbers(w, "add boxes");
}

TEST_F(Calculate, ATrainingFileLeftByACrashIsOverwrittenNeverRead)
{
    // A stale short training file with foreign numbers, as a crash could leave behind.
    std::ofstream(folder.File("1.txt"), std::ios::binary) << "s1\ts2\ts3\ts4\tres\r\n9\t9\t9\t9\t9\r\n";
    Fill(1, Line(1.3300, 0.0010));
    w.CalculateButtonClick();
    EXPECT_EQ(w.Model.ShortSeries.size(), 11u);
    // A prediction near 1.34 shows teaching used the window's prices, not the file's 9s.
    EXPECT_NEAR(w.Model.ShortSeries[10], 1.34, 0.05) << "taught on the window's prices, not the old file";
    EXPECT_FALSE(folder.Exists("1.txt"));
}

TEST_F(Calculate, LongTermFromAPriceListUsesTheLastFifty)
{
    Fill(1, Line(1.3300, 0.0010));
    Fill(11, Line(1.3300, 0.0010));
    // FromFile makes the long term take its prices from the loaded history instead of the long
    // row.
    w.Model.FromFile = true;
    std::vector<double> history;
    for (int i = 0; i < 200; ++i) {
        // 200 prices from 1.2000 to 1.3990, rounded to four decimals like loaded text; the last
        // fifty start at 1.2 + 0.001 x 150 = 1.35.
        history.push_back(rt::StrToFloat(rt::FormatFixed(1.2 + 0.001 * i, 4)));
    }
    w.Model.SetHistory(history);
    std::vector<double> refilled;
    // The callback receives the fifty prices the long term used, so the test can see the long row
    // being refilled.
    w.OnLongSeriesChanged = [&](const std::vector<double>& prices) { refilled = prices; };
    w.CalculateButtonClick();
    EXPECT_EQ(w.Model.LongLoadedSeries.size(), 50u);
    EXPECT_EQ(w.Model.LongSeries.size(), 51u);
    EXPECT_DOUBLE_EQ(w.Model.LongLoadedSeries[0], 1.35);
    EXPECT_EQ(refilled.size(), 50u);
    EXPECT_FALSE(w.PaintBox2->isHidden());
}

TEST_F(Calculate, TooFewLoadedPricesAreRefusedBeforeAnythingIsWritten)
{
    Fill(1, Line(1.3300, 0.0010));
    Fill(11, Line(1.3300, 0.0010));
    w.Model.FromFile = true;
    // Three loaded prices are below the long term's minimum of ten.
    w.Model.SetHistory({1.1, 1.2, 1.3});
    dialogs.ExpectMessage("Input error", "Not enough long term prices: the long term signal needs at least 10 prices.");
    w.CalculateButtonClick();
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_FALSE(folder.Exists("SYS"));
    EXPECT_TRUE(Files("*.txt").isEmpty());
}

// What a user can reach while a window teaches: every input of every calculation window is locked,
// and the results belong to the prices read when Calculate was pressed.
TEST_F(Calculate, WhileTeachingEveryInputIsLockedAndTheResultsBelongToTheTaughtPrices)
{
    TfrmNeuralNetExtend other{dialogs, folder.Paths(), &lock};
    // apart keeps its own counter, so w's teaching must not lock it.
    TfrmNeuralNetExtend apart{dialogs, folder.Paths()};  // with a lock of its own
    other.SetSeedSource(rt::Random::FixedSeed(777));
    apart.SetSeedSource(rt::Random::FixedSeed(777));
    Fill(1, Line(1.3300, 0.0010));
    Fill(11, Line(1.3300, 0.0012));
    // other gets a complete short row, so its Calculate would run if it were not locked.
    for (int k = 1; k <= 10; ++k) {
        other.Edit(k)->setText(w.Edit(k)->text());
    }
    // Text in the add box is part of the snapshot, so a working Add during teaching would show as
    // a change.
    w.ShortTermAddEdit->setText("1.5000");
    // Snapshot of every editable line edit and every combo box as name=value, for checking that no
    // user action changed any of them.
    const auto texts = [](const TfrmNeuralNetExtend& window) {
        QStringList all;
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            if (!edit->isReadOnly()) {
                all << edit->objectName() + "=" + edit->text();
            }
        }
        for (QComboBox* box : window.findChildren<QComboBox*>()) {
            all << box->objectName() + "=" + box->currentText();
        }
        return all;
    };
    const QStringList before = texts(w);
    bool probed = false;
    int unlockedWhileBusy = 0;
    QTimer probe;
    // Acts only while w teaches. Every busy tick counts enabled inputs of both shared-lock
    // windows; the first busy tick also runs the full set of checks.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w.Busy()) {
            return;
        }
        for (const TfrmNeuralNetExtend* window : {&w, &other}) {
            for (QWidget* input : window->InputControls()) {
                unlockedWhileBusy += input->isEnabled() ? 1 : 0;
            }
        }
        if (probed) {
            return;
        }
        probed = true;
        EXPECT_FALSE(w.ProgressBar1->isHidden());
        for (const TfrmNeuralNetExtend* window : {&w, &other}) {
            for (QWidget* input : window->InputControls()) {
                EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
            }
        }
        // A window opened during teaching with the shared counter starts with Calculate disabled.
        const TfrmNeuralNetExtend opened{dialogs, folder.Paths(), &lock};
        EXPECT_FALSE(opened.Image12->isEnabled()) << "opened while another window teaches";
        EXPECT_TRUE(apart.Image12->isEnabled()) << "another lock";

        // The user's attempts: clear the short row, Add, type into a price, change the time frame
        // and the decimals, Options, Clear, Load, Calculate elsewhere.
        QTest::mouseClick(w.Image32, Qt::LeftButton);
        QTest::mouseClick(w.Image13, Qt::LeftButton);
        QTest::keyClicks(w.Edit(5), "9");
        QTest::keyClick(w.TimeFrameComboBox, Qt::Key_Down);
        QTest::keyClick(w.DecimalComboBox, Qt::Key_Up);
        for (ui::PictureButton* command : {w.Image10, w.Image9, w.LoadImage, other.Image12, other.Image33}) {
            QTest::mouseClick(command, Qt::LeftButton);
        }
        // The handlers refuse too, whoever calls them.
        w.Image32Click();
        w.AddShortButtonClick();
        w.ClearButtonClick();
        w.LoadButtonClick();
        other.CalculateButtonClick();
        // other's refused Calculate leaves it uncalculated.
        EXPECT_TRUE(other.Model.NotCalculated());
        EXPECT_EQ(texts(w), before);

        // Only a program can still change a box: the results stay those of the taught prices, and
        // the window stays to be calculated.
        w.Edit(3)->setText("1.1111");
    });
    // A 1 ms interval lets the probe fire many times during the teaching.
    probe.start(1);
    w.CalculateButtonClick();
    probe.stop();

    ASSERT_TRUE(probed);
    EXPECT_EQ(unlockedWhileBusy, 0) << "inputs locked for the whole teaching";
    // One bar follows both terms, so its maximum is twice the epochs of one term, and it ends
    // full.
    EXPECT_EQ(w.ProgressBar1->maximum(), 2 * calc::kSignalEpochs) << "both terms' progress together";
    EXPECT_EQ(w.ProgressBar1->value(), w.ProgressBar1->maximum());
    EXPECT_TRUE(dialogs.Calls.empty());
    const std::vector<double> taught = Line(1.3300, 0.0010);
    for (std::size_t i = 0; i < 10; ++i) {
        // The short series starts with the prices read when Calculate was pressed, rounded to four
        // decimals, not the 1.1111 set during teaching.
        EXPECT_DOUBLE_EQ(w.Model.ShortSeries[i], rt::StrToFloat(QString::number(taught[i], 'f', 4).toStdString()));
    }
    EXPECT_EQ(w.Model.ShortSignal, calc::kBuy);
    EXPECT_EQ(w.StopLossShortStaticText->text(), "1.3360") << "30 pips below the taught current price 1.3390";
    EXPECT_TRUE(w.Model.NotCalculated()) << "a price changed during the Calculate";
    EXPECT_EQ(w.Edit(3)->text(), "1.1111");
    for (const TfrmNeuralNetExtend* window : {&w, &other}) {
        for (QWidget* input : window->InputControls()) {
            EXPECT_TRUE(input->isEnabled()) << input->objectName().toStdString();
        }
    }
    EXPECT_TRUE(Files("*.txt").filter(QRegularExpression("^[12]\\.txt$")).isEmpty());
}

// Closing a window while it teaches stops both workers at their next epoch and closes it: nothing
// of the stopped teaching is shown or written, and no training file stays behind.
TEST_F(Calculate, ClosingTheWindowWhileItTeachesStopsItsWorkersAndClosesIt)
{
    // QPointer turns null once the window is deleted, which WA_DeleteOnClose makes happen after
    // close.
    QPointer<TfrmNeuralNetExtend> closing = new TfrmNeuralNetExtend(dialogs, folder.Paths(), &lock);
    closing->SetSeedSource(rt::Random::FixedSeed(777));
    closing->setAttribute(Qt::WA_DeleteOnClose);
    // Fifty loaded prices keep the long term teaching for a while.
    std::string csv;
    // Fifty prices give the long term its largest input, so teaching lasts long enough to close
    // mid-way.
    for (int k = 0; k < 50; ++k) {
        csv += "2008.01.02,10:00,1,1,1," + rt::FormatFixed(1.3300 + 0.0004 * k + 0.002 * std::sin(k / 3.0), 4) + ",9\n";
    }
    std::ofstream(folder.File("fifty.csv"), std::ios::binary) << csv;
    closing->LoadFile(QString::fromStdString(folder.File("fifty.csv")));
    QElapsedTimer sinceClose;
    int barAtClose = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Closes once, at the first tick after the bar has moved, so both terms really are
        // teaching. close() returns false because the window waits for its workers.
        if (closing && closing->Busy() && closing->ProgressBar1->value() > 0 && !sinceClose.isValid()) {
            barAtClose = closing->ProgressBar1->value();
            sinceClose.start();
            EXPECT_FALSE(closing->close()) << "closes once its workers have stopped";
        }
    });
    probe.start(1);
    closing->CalculateButtonClick();
    // Time from the close until CalculateButtonClick returns, i.e. until the workers stopped.
    const qint64 stoppedAfterUs = sinceClose.nsecsElapsed() / 1000;
    probe.stop();
    ASSERT_TRUE(sinceClose.isValid());
    std::cout << "[          ] workers stopped " << stoppedAfterUs << " us after the close\n";
    ASSERT_TRUE(closing);
    EXPECT_TRUE(closing->Model.NotCalculated());
    // All eleven short entries remain zero: nothing of the stopped teaching reached the model.
    EXPECT_TRUE(closing->Model.ShortSeries.values() == std::vector<double>(11, 0.0)) << "no result shown";
    EXPECT_GT(barAtClose, 0);
    // Progress at the close lies strictly between start and end, so teaching really was
    // interrupted.
    EXPECT_LT(barAtClose, 2 * calc::kSignalEpochs);
    // Pending events first, then deferred deletes, so the delete-on-close takes effect before the
    // QPointer is tested.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing) << "closed and gone";
    EXPECT_TRUE(Files("*").filter(QRegularExpression("^([12]\\.txt|SignalData_.*)$")).isEmpty())
        << Files("*").join(", ").toStdString();
    // The shared counter is back to zero, so other windows are unlocked again.
    EXPECT_TRUE(lock.TeachingCount() == 0);
}

// An error raised on a term's worker reaches the window's error box as it did when the terms ran
// one after the other: the short term's results stand, the long term's do not, no log is written.
TEST_F(Calculate, AWorkersErrorReachesTheErrorBox)
{
    Fill(1, Line(1.3300, 0.0010));
    Fill(11, Line(1.3300, 0.0012));
    // A directory named like the long training file makes writing that file fail.
    QDir(QString::fromStdString(folder.Path())).mkdir("2.txt");  // the long term's training file
    dialogs.ExpectMessage("Corvatek", QString::fromStdString("Unable to write to " + folder.File("2.txt")));
    QTest::mouseClick(w.Image12, Qt::LeftButton);
    // The error is the first message, shown with the error icon.
    EXPECT_EQ(dialogs.Calls.at(0).icon, ui::MsgIcon::Error);
    // The short term finished and keeps its signal and chart; the long term shows nothing.
    EXPECT_EQ(w.Model.ShortSignal, calc::kBuy);
    EXPECT_FALSE(w.PaintBox1->isHidden());
    EXPECT_TRUE(w.PaintBox2->isHidden());
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_TRUE(Files("SignalData_*.txt").isEmpty());
    // After the error the window is idle again and its inputs are enabled.
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.Edit(1)->isEnabled());
}

}  // namespace
