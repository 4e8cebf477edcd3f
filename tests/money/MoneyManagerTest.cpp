/*
 * Drives a TFrmMoneyManager through its three pages: account, order and results. Each test sets
 * field texts, clicks picture buttons or changes combo boxes, then compares labels, bar sets,
 * legends, pie slices and the texts drawn into each chart scene. It also compares the messages and
 * balloons recorded by the inherited dialogs object, announced beforehand with ExpectMessage. The
 * fixture builds the window lazily, so a test can prepare settings and the fake signal calculation
 * first. Resetting window_ starts a fresh window for each case of a table.
 */
#include "app/WindowTest.h"
#include "money/window/TFrmMoneyManager.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

// Readable failures: gtest finds this through the argument's (global) namespace.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Expected text of the Yes/No warning shown while the risk percentage is above 5; compared whole,
// so any change to the window's wording fails the tests.
const QString kRiskQuestion =
    "Vantrell only recommend using 1-2% of you account on any one trade and never more than 5%.\r\n"
    "However if you wish use a higher risk setting, please initial the "
    "\"YES - I Understand & Accept The Risk\" box,\r\n"
    "saying you understand the risk and that Vantrell is in no way responsible for any losses that may occur "
    "using such high risk.";
// Message shown when a Short Term or Long Term order is chosen but the source gives no snapshot,
// or a snapshot marked outdated.
const QString kCalculateFirst =
    "Before loading signal results into Money Manager please calculate them first in main Vantrell Window";
// Message shown for a snapshot whose signal is 2; unlike the other refusals, it leaves the combo
// box on the chosen term.
const QString kNoTrade =
    "Vantrell calculated No-Trade Signal - that means it recommends not to open any trades now.\r\n"
    "Try again later or use price data from other currency or timeframe!";

// "label=value" of every bar, in order.
QStringList Bars(const QBarSeries* series)
{
    // Formats with 'g' and 15 significant digits, so a value such as 493.8 reads as written and a
    // rounding to 1.23 is visible, without binary noise.
    QStringList bars;
    for (const QBarSet* set : series->barSets()) {
        bars << QString("%1=%2").arg(set->label()).arg(set->at(0), 0, 'g', 15);
    }
    return bars;
}

QStringList Legend(const QChartView* chart)
{
    QStringList labels;
    for (const QLegendMarker* marker : chart->chart()->legend()->markers()) {
        labels << marker->label();
    }
    return labels;
}

QStringList SliceLabels(const QPieSeries* series)
{
    QStringList labels;
    for (const QPieSlice* slice : series->slices()) {
        labels << slice->label();
    }
    return labels;
}

// The texts Qt draws into a chart: the values on the bars and the legend.
QStringList DrawnTexts(QChartView* chart)
{
    // Chart labels are placed only when events run, so the scene is read after processing them.
    QApplication::processEvents();
    QStringList texts;
    for (const QGraphicsItem* item : chart->scene()->items()) {
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
            text && text->isVisible() && !text->toPlainText().isEmpty()) {
            texts << text->toPlainText();
        }
    }
    // Sorted, because scene items come in no order a test can rely on.
    texts.sort();
    return texts;
}

// What the window's SignalSource returns. Open false stands for having no calculation window and
// yields nullopt for either term. Otherwise the Short or Long snapshot is returned as set.
struct TFakeCalculation {
    std::optional<money::TSignalSnapshot> Short;
    std::optional<money::TSignalSnapshot> Long;
    bool Open = true;
};

class MoneyManager : public WindowTest {
protected:
    TFrmMoneyManager& Window()
    {
        // Built on first use. The lambda captures this and reads calculation at each call, so
        // changes a test makes after creation still reach the window.
        if (!window_) {
            window_ = std::make_unique<TFrmMoneyManager>(dialogs, folder.File("SYS"));
            window_->SignalSource = [this](money::TSignalTerm term) -> std::optional<money::TSignalSnapshot> {
                if (!calculation.Open) {
                    return std::nullopt;
                }
                return term == money::TSignalTerm::Short ? calculation.Short : calculation.Long;
            };
        }
        return *window_;
    }
    // The window as the user finds it: shown once, so the decimals are read.
    TFrmMoneyManager& Shown()
    {
        // Showing is what reads the decimals from the settings file; Window alone leaves
        // ManagerDecimals and PipFactor at 0.
        Window().show();
        return *window_;
    }
    void Click(ui::PictureButton* picture) { QTest::mouseClick(picture, Qt::LeftButton); }
    QWidget* Page() { return Window().PageControl1->currentWidget(); }
    // The six result labels in the order risk pips, trade risk, reward pips, trade reward, profit
    // ratio, lots.
    QStringList Results()
    {
        TFrmMoneyManager& w = Window();
        return {w.RiskPipsLabel->text(),    w.TradeRiskLabel->text(),   w.RewardPipsLabel->text(),
                w.TradeRewardLabel->text(), w.ProfitRatioLabel->text(), w.LotsToTradeLabel->text()};
    }

    TFakeCalculation calculation;
    std::unique_ptr<TFrmMoneyManager> window_;
};

TEST_F(MoneyManager, OpensOnTheAccountPageWithEveryControlInPlace)
{
    TFrmMoneyManager& w = Window();
    EXPECT_EQ(w.objectName(), "FrmMoneyManager");
    EXPECT_EQ(w.windowTitle(), "Money Manager");
    EXPECT_EQ(w.minimumSize(), QSize(521, 266));
    EXPECT_EQ(w.maximumSize(), QSize(521, 266));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.isModal());
    ASSERT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(Page(), w.TabSheet1);

    const struct {
        QWidget* page;
        const char* name;
        // Position is checked for every control, size only where one is given.
        QRect place;  // an empty size: only the place is given
    } controls[] = {
        {w.TabSheet1, "AccountEdit", {208, 46, 85, 21}},
        {w.TabSheet1, "ComboBox2", {208, 70, 0, 0}},
        {w.TabSheet1, "RiskEdit", {208, 94, 0, 0}},
        {w.TabSheet1, "PipsCostEdit", {208, 118, 0, 0}},
        {w.TabSheet1, "Label5", {182, 168, 0, 0}},
        {w.TabSheet1, "Chart1", {312, 40, 179, 147}},
        {w.TabSheet1, "NextImage", {382, 213, 120, 36}},
        {w.TabSheet1, "Image28", {153, 196, 0, 0}},
        {w.TabSheet2, "ComboBox1", {46, 128, 0, 0}},
        {w.TabSheet2, "OpenEdit", {208, 46, 0, 0}},
        {w.TabSheet2, "LimitEdit", {208, 70, 0, 0}},
        {w.TabSheet2, "StopLossEdit", {208, 94, 0, 0}},
        {w.TabSheet2, "Chart2", {312, 40, 179, 147}},
        {w.TabSheet2, "BackImage", {252, 213, 120, 36}},
        {w.TabSheet2, "CalculateImage", {382, 213, 120, 36}},
        {w.TabSheet2, "Image4", {145, 129, 0, 0}},
        {w.TabSheet3, "RiskPipsLabel", {114, 54, 0, 0}},
        {w.TabSheet3, "RewardPipsLabel", {114, 84, 0, 0}},
        {w.TabSheet3, "TradeRiskLabel", {274, 54, 0, 0}},
        {w.TabSheet3, "TradeRewardLabel", {274, 84, 0, 0}},
        {w.TabSheet3, "ProfitRatioLabel", {178, 114, 0, 0}},
        {w.TabSheet3, "LotsToTradeLabel", {222, 148, 0, 0}},
        {w.TabSheet3, "Chart3", {332, 39, 178, 173}},
        {w.TabSheet3, "ResetImage", {122, 213, 120, 36}},
        {w.TabSheet3, "FinishImage", {382, 213, 120, 36}},
        {w.TabSheet3, "Image5", {134, 180, 0, 0}},
    };
    for (const auto& c : controls) {
        QWidget* control = Child<QWidget>(&w, c.name);
        EXPECT_EQ(control->parentWidget(), c.page) << c.name;
        EXPECT_EQ(control->pos(), c.place.topLeft()) << c.name;
        if (!c.place.size().isEmpty()) {
            EXPECT_EQ(control->size(), c.place.size()) << c.name;
        }
    }
    // Each page has a full-size label named after the page plus "Background" that holds a picture.
    for (QWidget* page : {w.TabSheet1, w.TabSheet2, w.TabSheet3}) {
        const auto* background = Child<QLabel>(page, page->objectName() + "Background");
        EXPECT_EQ(background->geometry(), QRect(0, 0, 521, 266));
        EXPECT_FALSE(background->pixmap().isNull());
    }
    for (auto* picture : {w.NextImage, w.BackImage, w.CalculateImage, w.ResetImage, w.FinishImage}) {
        EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
    }

    EXPECT_EQ(w.AccountEdit->text(), "10000");
    EXPECT_EQ(w.RiskEdit->text(), "4");
    EXPECT_EQ(w.PipsCostEdit->text(), "1");
    EXPECT_EQ(w.OpenEdit->text(), "1.2000");
    EXPECT_EQ(w.LimitEdit->text(), "1.2100");
    EXPECT_EQ(w.StopLossEdit->text(), "1.1950");
    const std::pair<QComboBox*, QStringList> lists[] = {{w.ComboBox2, {"MiniForex", "Standard"}},
                                                        {w.ComboBox1, {"Manual", "Short Term", "Long Term"}}};
    for (const auto& [list, items] : lists) {
        QStringList actual;
        for (int i = 0; i < list->count(); ++i) {
            actual << list->itemText(i);
        }
        EXPECT_EQ(actual, items);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
    }
    // No calculation has run yet, so every result label still shows its initial 1.00.
    EXPECT_EQ(Results(), QStringList({"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}));

    // Creation ran the account step and the order step, before any decimals were read.
    EXPECT_EQ(w.Label5->text(), "400$");
    // Risk money is account times risk percent over 100 times pip cost: 10000 × 4 / 100 × 1 = 400.
    EXPECT_EQ(w.RiskMoney, 400);
    EXPECT_EQ(Bars(w.Series1), QStringList({"Risk=400", "Account=10000"}));
    EXPECT_EQ(Legend(w.Chart1), QStringList({"Risk 400", "Account 10000"}));
    EXPECT_EQ(w.ManagerDecimals, 0);
    // With no decimals read, the pip factor is 0 and the bar format has no decimals, so 1.2000,
    // 1.2100 and 1.1950 all show as 1.
    EXPECT_EQ(w.PipFactor, 0);
    EXPECT_EQ(w.Chart2ValueFormat, "0.");
    EXPECT_EQ(Bars(w.BarSeries1), QStringList({"Open=1", "Limit=1", "Close=1"}));
    EXPECT_EQ(Legend(w.Chart2), QStringList({"Open", "Limit", "Close"}));
    EXPECT_EQ(w.Series4->count(), 0);
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MoneyManager, ShowingReadsTheDecimalsCentredOnItsParentAndStaysModeless)
{
    WriteSettings("[Main]\r\nDecimals=2\r\n");
    QWidget parent;
    parent.setGeometry(50, 40, 600, 500);
    parent.show();
    // Parented to the stack widget, which deletes it when the test ends.
    TFrmMoneyManager& w = *new TFrmMoneyManager(dialogs, folder.File("SYS"), &parent);
    w.show();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Centred on the parent within 2 pixels, allowing for rounding of odd frame sizes.
    EXPECT_LE((w.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(w.ManagerDecimals, 2);
    // The pip factor is 10 to the power of the decimals: 2 gives 100, and later 5 gives 100000 and
    // 3 gives 1000.
    EXPECT_EQ(w.PipFactor, 100);
    // Nothing else changes at a showing: the bars keep their format until the next order step.
    EXPECT_EQ(w.Chart2ValueFormat, "0.");
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_EQ(DrawnTexts(w.Chart2), QStringList({"1", "1", "1", "Close", "Limit", "Open"}));
    w.OpenEdit->setText("1.2345");
    // Editing an order field runs the order step, which rebuilds the format with two decimals, so
    // 1.2345 shows as 1.23 and 1.1950 as 1.2.
    EXPECT_EQ(w.Chart2ValueFormat, "0.##");
    EXPECT_EQ(Bars(w.BarSeries1), QStringList({"Open=1.23", "Limit=1.21", "Close=1.2"}));
    EXPECT_EQ(DrawnTexts(w.Chart2), QStringList({"1.2", "1.21", "1.23", "Close", "Limit", "Open"}));

    // The main window refreshes it after its options, whether it is shown or not.
    w.hide();
    WriteSettings("[Main]\r\nDecimals=5\r\n");
    // FormShow rereads the decimals without showing; the format and the current page stay as they
    // were.
    w.FormShow();
    EXPECT_EQ(w.ManagerDecimals, 5);
    EXPECT_EQ(w.PipFactor, 100000);
    EXPECT_EQ(w.Chart2ValueFormat, "0.##");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MoneyManager, WorkedExampleMiniForexAndStandard)
{
    const struct {
        int accountType;
        const char* pipCost;
        const char* riskMoney;
        QStringList results;
    } cases[] = {
        {0, "1.0", "400$", {"50.00", "50.00$", "100.00", "100.00$", "2.00", "8.00"}},
        {1, "10.0", "4000$", {"50.00", "500.00$", "100.00", "1000.00$", "2.00", "8.00"}},
    };
    // MiniForex: risk 1.2000 − 1.1950 = 0.0050 → 50 pips; reward 0.0100 → 100 pips; 50$ at risk
    // and lots 400 / 50 = 8. Standard: the pip cost 10 scales money and risk money alike (4000 /
    // 500), so the lots stay 8.
    for (const auto& c : cases) {
        window_.reset();
        TFrmMoneyManager& w = Shown();
        // Changing to index 1 first makes sure setting index 0 is a real change, which is what
        // triggers the update.
        w.ComboBox2->setCurrentIndex(1);  // a change either way
        w.ComboBox2->setCurrentIndex(c.accountType);
        EXPECT_EQ(w.PipsCostEdit->text(), c.pipCost);
        EXPECT_EQ(w.Label5->text(), c.riskMoney);
        Click(w.NextImage);
        EXPECT_EQ(Page(), w.TabSheet2);
        // The bars drawn at creation, before any decimals were read; Calculate redraws them.
        EXPECT_EQ(Bars(w.BarSeries1), QStringList({"Open=1", "Limit=1", "Close=1"}));
        Click(w.CalculateImage);
        EXPECT_EQ(Page(), w.TabSheet3) << c.pipCost;
        EXPECT_EQ(Bars(w.BarSeries1), QStringList({"Open=1.2", "Limit=1.21", "Close=1.195"}));
        EXPECT_EQ(Results(), c.results);
        EXPECT_NEAR(w.LotsToTrade, 8, 1e-9);
        // On success Back is moved onto the results page at the same place, so it can return to
        // the order page from there.
        EXPECT_EQ(w.BackImage->parentWidget(), w.TabSheet3);
        EXPECT_EQ(w.BackImage->pos(), QPoint(252, 213));
        // The pie shares risk 50 against reward 100: 33% and 67%.
        EXPECT_EQ(SliceLabels(w.Series4), QStringList({"33%", "67%"}));
        EXPECT_EQ(Legend(w.Chart3), QStringList({"Risk 50", "Reward 100"}));
        EXPECT_EQ(DrawnTexts(w.Chart3), QStringList({"33%", "67%", "Reward 100", "Risk 50"}));
    }
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MoneyManager, BarsCarryTheirValuesAndTheAccountLegendListsThem)
{
    TFrmMoneyManager& w = Shown();
    // Each bar has a value label, and the legend shows the name with its value.
    EXPECT_EQ(DrawnTexts(w.Chart1), QStringList({"10000", "400", "Account 10000", "Risk 400"}));
    w.AccountEdit->setText("12345");
    // 12345 × 4 / 100 = 493.8: the label rounds to 494$, while the bars and legend keep 493.8.
    EXPECT_EQ(w.Label5->text(), "494$");
    EXPECT_EQ(Bars(w.Series1), QStringList({"Risk=493.8", "Account=12345"}));
    EXPECT_EQ(DrawnTexts(w.Chart1), QStringList({"12345", "493.8", "Account 12345", "Risk 493.8"}));
    // Red, green and blue, so the legend tells them apart.
    EXPECT_EQ(w.BarSeries1->barSets()[0]->color(), QColor("#e5533d"));
    EXPECT_EQ(w.BarSeries1->barSets()[1]->color(), QColor("#34c06b"));
    EXPECT_EQ(w.BarSeries1->barSets()[2]->color(), QColor("#3d8bfd"));
}

TEST_F(MoneyManager, MoneyAtRiskRoundsHalvesToTheEvenNeighbour)
{
    TFrmMoneyManager& w = Window();
    // At 5%: 24690 gives 1234.5 → 1234; 24710 gives 1235.5 → 1236; 24670 gives 1233.5 → 1234.
    // Exact halves go to the even whole number.
    const std::pair<const char*, const char*> cases[] = {{"24690", "1234$"}, {"24710", "1236$"}, {"24670", "1234$"}};
    w.RiskEdit->setText("5");
    for (const auto& [account, text] : cases) {
        w.AccountEdit->setText(account);
        EXPECT_EQ(w.Label5->text(), text) << account;
    }
    // Only the text is rounded; RiskMoney keeps the 1233.5 of the last account.
    EXPECT_DOUBLE_EQ(w.RiskMoney, 1233.5);
}

TEST_F(MoneyManager, ARiskAboveFivePerCentIsConfirmedOrSetToFive)
{
    TFrmMoneyManager& w = Shown();
    // Answering No sets the risk back to 5 and recomputes: 10000 × 5 / 100 = 500.
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::No);
    w.RiskEdit->setText("6");
    EXPECT_EQ(w.RiskEdit->text(), "5");
    EXPECT_EQ(w.Label5->text(), "500$");
    EXPECT_EQ(w.RiskMoney, 500);
    ASSERT_EQ(dialogs.Of("message").size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].icon, ui::MsgIcon::Warning);
    EXPECT_EQ(dialogs.Calls[0].buttons, ui::MsgButtons::YesNo);

    // Yes keeps it, and the question comes back at every account step while the risk stays above 5.
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::Yes);
    w.RiskEdit->setText("6");
    EXPECT_EQ(w.Label5->text(), "600$");
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::Yes);
    // Next runs the account step again, so the question returns while the risk is 6.
    Click(w.NextImage);
    EXPECT_EQ(Page(), w.TabSheet2);
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::Yes);
    // Back from the order page also runs the account step and asks again.
    Click(w.BackImage);
    EXPECT_EQ(Page(), w.TabSheet1);
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::Yes);
    w.AccountEdit->setText("20000");
    EXPECT_EQ(w.Label5->text(), "1200$");
    EXPECT_EQ(w.RiskEdit->text(), "6");
    // One No and four Yes: the edit, Next, Back and the account change.
    EXPECT_EQ(dialogs.Of("message").size(), 5u);
}

TEST_F(MoneyManager, AnAccountFieldThatIsNoNumberIsReportedAndChangesNothing)
{
    TFrmMoneyManager& w = Shown();
    const struct {
        QLineEdit* field;
        const char* text;
        const char* message;
    } cases[] = {
        {w.AccountEdit, "abc", "'abc' is not a valid integer value"},
        {w.AccountEdit, "10000.5", "'10000.5' is not a valid integer value"},
        {w.AccountEdit, "1000000000000000", "'1000000000000000' is not a valid integer value"},
        {w.RiskEdit, "4.5", "'4.5' is not a valid integer value"},
        {w.PipsCostEdit, "1,5", "'1,5' is not a valid floating point value"},
        {w.PipsCostEdit, "", "'' is not a valid floating point value"},
    };
    // Each bad text shows an error and leaves the risk label and bars at the last good 400. The
    // old text is then put back.
    for (const auto& c : cases) {
        const QString before = c.field->text();
        dialogs.ExpectMessage("Corvatek", c.message);
        c.field->setText(c.text);
        EXPECT_EQ(w.Label5->text(), "400$") << c.text;
        EXPECT_EQ(Bars(w.Series1), QStringList({"Risk=400", "Account=10000"})) << c.text;
        EXPECT_EQ(dialogs.Calls.back().icon, ui::MsgIcon::Error);
        c.field->setText(before);
    }
    // Retyping a value: the emptied field is reported once, and the typing goes on.
    w.AccountEdit->setFocus();
    w.AccountEdit->selectAll();
    dialogs.ExpectMessage("Corvatek", "'' is not a valid integer value");
    // Backspace on the selected text empties the field, which is reported once. Typing then goes
    // on, and 25000 × 4 / 100 gives 1000$.
    QTest::keyClick(w.AccountEdit, Qt::Key_Backspace);
    QTest::keyClicks(w.AccountEdit, "25000");
    EXPECT_EQ(w.AccountEdit->text(), "25000");
    EXPECT_EQ(w.Label5->text(), "1000$");
}

TEST_F(MoneyManager, HugeValuesGiveWholeNumbersOrAClearError)
{
    TFrmMoneyManager& w = Shown();
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::Yes);
    // A percentage this large still gives whole money: 10000 × 1e9 / 100 = 1e11, shown in full in
    // a widened label.
    w.RiskEdit->setText("1000000000");
    EXPECT_EQ(w.Label5->text(), "100000000000$");
    EXPECT_GE(w.Label5->width(), w.Label5->sizeHint().width());  // written in full, not cut
    EXPECT_EQ(Bars(w.Series1), QStringList({"Risk=100000000000", "Account=10000"}));
    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::Yes);
    // 1e11 × 1e300 exceeds a double; the overflow is reported after the risk question, and the
    // label keeps 1e11.
    dialogs.ExpectMessage("Corvatek", "Floating point overflow");
    w.PipsCostEdit->setText("1e300");
    EXPECT_EQ(w.Label5->text(), "100000000000$");

    dialogs.ExpectMessage("Confirm Risk Level", kRiskQuestion, ui::MsgResult::No);
    // After No the risk is 5: 10000 × 5 / 100 × 1e20 = 5e22. Lots are 5e22 / (50 pips × 1e20) =
    // 10.
    w.PipsCostEdit->setText("1e20");
    EXPECT_EQ(w.RiskEdit->text(), "5");
    EXPECT_EQ(w.Label5->text(), "50000000000000000000000$");
    Click(w.NextImage);
    w.LimitEdit->setText("1e200");
    Click(w.CalculateImage);
    ASSERT_EQ(Page(), w.TabSheet3);
    for (const QString& text : Results()) {
        EXPECT_FALSE(text.contains("inf") || text.contains("nan")) << text.toStdString();
    }
    EXPECT_EQ(w.LotsToTradeLabel->text(), "10.00");
    EXPECT_GE(w.TradeRiskLabel->width(), w.TradeRiskLabel->sizeHint().width());
    EXPECT_TRUE(w.TradeRewardLabel->text().endsWith("0.00$")) << w.TradeRewardLabel->text().toStdString();
    EXPECT_GT(w.TradeRewardLabel->text().size(), 220);
    // A reward of about 1e200 pips next to 50 pips rounds the risk share to 0%.
    EXPECT_EQ(SliceLabels(w.Series4), QStringList({"0%", "100%"}));

    // Beyond the range of a double: the one message, the page stays.
    Click(w.BackImage);
    w.OpenEdit->setText("1e308");
    // The gap of 2e308 is beyond a double, so only the calculation error shows and the page stays
    // on the order step.
    w.StopLossEdit->setText("-1e308");
    dialogs.ExpectMessage("Error", "Error in calculations");
    Click(w.CalculateImage);
    EXPECT_EQ(Page(), w.TabSheet2);
}

TEST_F(MoneyManager, AnOrderFieldThatIsNoNumberLeavesTheBars)
{
    TFrmMoneyManager& w = Shown();
    for (QLineEdit* field : {w.OpenEdit, w.LimitEdit, w.StopLossEdit}) {
        const QString before = field->text();
        const QStringList bars = Bars(w.BarSeries1);
        dialogs.ExpectMessage("Error", "Incorrect input value");
        // "1.2.3" is no number; the order step reports it and leaves the bars as they were.
        field->setText("1.2.3");
        EXPECT_EQ(Bars(w.BarSeries1), bars);
        EXPECT_EQ(dialogs.Calls.back().icon, ui::MsgIcon::Error);
        field->setText(before);
    }
    // Calculate with such a field: the order step's message, then the calculation's; nothing written.
    Click(w.NextImage);
    dialogs.ExpectMessage("Error", "Incorrect input value");
    w.LimitEdit->setText("");
    dialogs.ExpectMessage("Error", "Incorrect input value");
    // An empty limit gives two messages in this order: the order step's, then the calculation's.
    // The results stay at their initial 1.00.
    dialogs.ExpectMessage("Error", "Error in calculations");
    Click(w.CalculateImage);
    EXPECT_EQ(Page(), w.TabSheet2);
    EXPECT_EQ(Results(), QStringList({"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}));
}

TEST_F(MoneyManager, AFailedCalculationKeepsWhatItWroteAndThePage)
{
    // Each case fails partway. Whatever labels were written before the failure stay, the rest keep
    // 1.00, and Back stays on the order page with an empty pie.
    const struct {
        const char* what;
        bool shown;
        const char* stopLoss;
        const char* pipCost;
        QStringList results;
    } cases[] = {
        {"stop loss at the open price", true, "1.2000", "1", {"0.00", "0.00$", "100.00", "100.00$", "1.00", "1.00"}},
        {"pip cost 0", true, "1.1950", "0", {"50.00", "0.00$", "100.00", "0.00$", "2.00", "1.00"}},
        {"never shown: no pip factor", false, "1.1950", "1", {"0.00", "0.00$", "0.00", "0.00$", "1.00", "1.00"}},
    };
    for (const auto& c : cases) {
        window_.reset();
        TFrmMoneyManager& w = c.shown ? Shown() : Window();
        w.PipsCostEdit->setText(c.pipCost);
        w.NextImageClick();
        w.StopLossEdit->setText(c.stopLoss);
        dialogs.ExpectMessage("Error", "Error in calculations");
        w.CalculateImageClick();
        EXPECT_EQ(Page(), w.TabSheet2) << c.what;
        EXPECT_EQ(Results(), c.results) << c.what;
        EXPECT_EQ(w.BackImage->parentWidget(), w.TabSheet2) << c.what;
        EXPECT_EQ(w.Series4->count(), 0) << c.what;
    }
}

TEST_F(MoneyManager, TakesTheOrderFromTheShortOrLongSignal)
{
    // Short buy: open 1.3358, limit 1.3378, stop 1.3343 give 15 risk pips, 20 reward pips, ratio
    // 1.33 and lots 400 / 15 = 26.67.
    calculation.Short = money::TSignalSnapshot{false, 0, "1.3358", "1.3378", "1.3343"};
    // Long: limit below and stop above the open. The gaps are taken as sizes, 22 and 38 pips, for
    // ratio 1.73 and lots 400 / 22 = 18.18.
    calculation.Long = money::TSignalSnapshot{false, 1, "1.3290", "1.3252", "1.3312"};
    TFrmMoneyManager& w = Shown();
    Click(w.NextImage);
    w.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(QStringList({w.OpenEdit->text(), w.LimitEdit->text(), w.StopLossEdit->text()}),
              QStringList({"1.3358", "1.3378", "1.3343"}));
    EXPECT_EQ(Bars(w.BarSeries1), QStringList({"Open=1.3358", "Limit=1.3378", "Close=1.3343"}));
    for (QLineEdit* field : {w.OpenEdit, w.LimitEdit, w.StopLossEdit}) {
        // Fields filled from a signal are disabled until Manual is chosen again.
        EXPECT_FALSE(field->isEnabled());
    }
    Click(w.CalculateImage);
    EXPECT_EQ(Results(), QStringList({"15.00", "15.00$", "20.00", "20.00$", "1.33", "26.67"}));

    Click(w.BackImage);
    w.ComboBox1->setCurrentIndex(2);
    EXPECT_EQ(QStringList({w.OpenEdit->text(), w.LimitEdit->text(), w.StopLossEdit->text()}),
              QStringList({"1.3290", "1.3252", "1.3312"}));
    Click(w.CalculateImage);
    EXPECT_EQ(Results(), QStringList({"22.00", "22.00$", "38.00", "38.00$", "1.73", "18.18"}));

    Click(w.BackImage);
    w.ComboBox1->setCurrentIndex(0);
    for (QLineEdit* field : {w.OpenEdit, w.LimitEdit, w.StopLossEdit}) {
        EXPECT_TRUE(field->isEnabled());
    }
    // Going back to Manual enables the fields but keeps the last signal's prices.
    EXPECT_EQ(w.OpenEdit->text(), "1.3290");
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MoneyManager, RefusesASignalThatIsMissingOutdatedOrNoTrade)
{
    const struct {
        const char* what;
        bool open;
        std::optional<money::TSignalSnapshot> snapshot;
        QString message;
        bool backToManual;
    } cases[] = {
        {"no calculation window", false, std::nullopt, kCalculateFirst, true},
        {"prices changed since the calculation", true, money::TSignalSnapshot{true, 0, "1.3", "1.4", "1.2"},
         kCalculateFirst, true},
        {"no trade", true, money::TSignalSnapshot{false, 2, "1.3", "", ""}, kNoTrade, false},
    };
    // Terms 1 and 2 are Short and Long; each case runs against a new window.
    for (int term = 1; term <= 2; ++term) {
        for (const auto& c : cases) {
            window_.reset();
            calculation.Open = c.open;
            calculation.Short = calculation.Long = c.snapshot;
            TFrmMoneyManager& w = Shown();
            dialogs.ExpectMessage("Error", c.message);
            w.ComboBox1->setCurrentIndex(term);
            EXPECT_EQ(dialogs.Calls.back().icon, ui::MsgIcon::Error);
            // A missing or outdated signal turns the choice back to Manual. A no-trade signal
            // keeps the term, with the fields still disabled.
            EXPECT_EQ(w.ComboBox1->currentIndex(), c.backToManual ? 0 : term) << c.what;
            EXPECT_EQ(w.OpenEdit->isEnabled(), c.backToManual) << c.what;
            EXPECT_EQ(QStringList({w.OpenEdit->text(), w.LimitEdit->text(), w.StopLossEdit->text()}),
                      QStringList({"1.2000", "1.2100", "1.1950"}))
                << c.what;
        }
    }
    // Without any source at all, as before the main window wires one.
    window_.reset();
    TFrmMoneyManager& w = Shown();
    // With no source set, the window gives the same message as with no calculation.
    w.SignalSource = nullptr;
    dialogs.ExpectMessage("Error", kCalculateFirst);
    w.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
}

TEST_F(MoneyManager, BackAndCalculateAgainRecomputeFromTheFields)
{
    TFrmMoneyManager& w = Shown();
    Click(w.NextImage);
    Click(w.CalculateImage);
    ASSERT_EQ(Page(), w.TabSheet3);
    Click(w.BackImage);
    EXPECT_EQ(Page(), w.TabSheet2);
    EXPECT_EQ(w.BackImage->parentWidget(), w.TabSheet2);
    EXPECT_EQ(w.BackImage->pos(), QPoint(252, 213));
    EXPECT_TRUE(w.BackImage->isVisibleTo(w.TabSheet2));
    w.LimitEdit->setText("1.2200");
    Click(w.BackImage);
    EXPECT_EQ(Page(), w.TabSheet1);
    w.RiskEdit->setText("2");
    EXPECT_EQ(w.Label5->text(), "200$");
    Click(w.NextImage);
    Click(w.CalculateImage);
    EXPECT_EQ(Page(), w.TabSheet3);
    // The new limit 1.2200 gives 200 reward pips. The new risk gives 200$, lots 200 / 50 = 4 and
    // ratio 200 / 50 = 4.
    EXPECT_EQ(Results(), QStringList({"50.00", "50.00$", "200.00", "200.00$", "4.00", "4.00"}));
    // Risk 50 against reward 200: 20% and 80%.
    EXPECT_EQ(SliceLabels(w.Series4), QStringList({"20%", "80%"}));
}

TEST_F(MoneyManager, ResetStartsAgainWithOneInTheOrderFields)
{
    calculation.Short = money::TSignalSnapshot{false, 0, "1.3358", "1.3378", "1.3343"};
    TFrmMoneyManager& w = Shown();
    w.ComboBox2->setCurrentIndex(1);
    w.AccountEdit->setText("5000");
    w.RiskEdit->setText("3");
    Click(w.NextImage);
    w.ComboBox1->setCurrentIndex(1);
    Click(w.CalculateImage);
    ASSERT_EQ(Page(), w.TabSheet3);

    Click(w.ResetImage);
    EXPECT_EQ(Page(), w.TabSheet1);
    EXPECT_EQ(
        QStringList({w.AccountEdit->text(), w.ComboBox2->currentText(), w.RiskEdit->text(), w.PipsCostEdit->text()}),
        QStringList({"10000", "MiniForex", "4", "1"}));
    EXPECT_EQ(
        QStringList({w.OpenEdit->text(), w.LimitEdit->text(), w.StopLossEdit->text(), w.ComboBox1->currentText()}),
        QStringList({"1", "1", "1", "Manual"}));
    EXPECT_TRUE(w.OpenEdit->isEnabled());
    EXPECT_EQ(w.BackImage->parentWidget(), w.TabSheet2);
    EXPECT_EQ(w.Label5->text(), "400$");
    EXPECT_EQ(Bars(w.Series1), QStringList({"Risk=400", "Account=10000"}));
    EXPECT_EQ(Bars(w.BarSeries1), QStringList({"Open=1", "Limit=1", "Close=1"}));
    EXPECT_EQ(w.Series4->count(), 0);
    // The results stay written until the next calculation.
    EXPECT_EQ(w.LotsToTradeLabel->text(), "10.00");
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MoneyManager, FinishHidesAndTheNextShowingFindsEverythingAsLeft)
{
    TFrmMoneyManager& w = Shown();
    Click(w.NextImage);
    Click(w.CalculateImage);
    Click(w.FinishImage);
    EXPECT_FALSE(w.isVisible());
    WriteSettings("[Main]\r\nDecimals=3\r\n");
    w.show();
    // Finish only hides. A new showing rereads the decimals but keeps the page and the results.
    EXPECT_EQ(Page(), w.TabSheet3);
    EXPECT_EQ(w.LotsToTradeLabel->text(), "8.00");
    EXPECT_EQ(w.PipFactor, 1000);
}

TEST_F(MoneyManager, HelpPicturesOpenTheirBalloons)
{
    TFrmMoneyManager& w = Shown();
    const struct {
        ui::PictureButton* picture;
        int tag;
        QString text;
    } cases[] = {
        {w.Image28, 0,
         "Step 1: Please set your account details: size of deposit, Account type and Pips cost.\r\n"
         "Also you should set the maximum risk of the trade.\r\n"
         "Vantrell only recommends using 1-2% of your account on any one trade and never more than 5%."},
        {w.Image4, 1,
         "Step 2: Please input your order parameters: Open order price value, Limit (take profit) price and Stop loss "
         "price.\r\nYou can set them manually or take from Vantrell signal result calculations."},
        {w.Image5, 2,
         "Here you can see the results of money management calculation:\r\n"
         "your trade risk and reward and the number of lots recommended to trade."},
    };
    for (const auto& c : cases) {
        w.PageControl1->setCurrentWidget(c.picture->parentWidget());
        // The Tag property of each help picture equals the index of its page.
        EXPECT_EQ(c.picture->property("Tag").toInt(), c.tag);
        EXPECT_EQ(c.picture->toolTip(), "Help");
        Click(c.picture);
        const auto balloons = dialogs.Of("balloon");
        ASSERT_FALSE(balloons.empty());
        EXPECT_EQ(balloons.back().anchor, c.picture);
        EXPECT_EQ(balloons.back().caption, "Help");
        EXPECT_EQ(balloons.back().text, c.text);
        // Each balloon is anchored to its picture, with the caption Help, and stays up for 500000
        // ms.
        EXPECT_EQ(balloons.back().visibleMs, 500000);
    }
    EXPECT_EQ(dialogs.Of("balloon").size(), 3u);
}

}  // namespace
