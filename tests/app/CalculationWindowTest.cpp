/*
 * Tests the calculation window through its widgets and its Model. The fixture builds the window
 * only on the first Window() call, from the WindowTest dialog recorder and temporary folder, so a
 * test can write settings before the window reads them. Tests find children by object name and
 * press picture buttons with a left click. Each test checks widget state, Model flags, the dialog
 * calls recorded in `dialogs`, and the files left in the folder.
 */
#include "WindowTest.h"
#include "calc/HelpTexts.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"
#include "ui/WholeText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <cstring>

namespace {

class CalculationWindow : public WindowTest {
protected:
    // Creates the window on the first call so that settings written earlier are read by its
    // constructor; later calls return the same window.
    TfrmNeuralNetExtend& Window()
    {
        if (!window_) {
            window_ = std::make_unique<TfrmNeuralNetExtend>(dialogs, folder.Paths());
        }
        return *window_;
    }
    // Looks up a child of the window by its object name, creating the window first if needed.
    template <typename T>
    T* Find(const char* name)
    {
        return Child<T>(&Window(), name);
    }
    // Left-clicks the picture button with the given object name, as a mouse would.
    void Click(const char* picture) { QTest::mouseClick(Find<ui::PictureButton>(picture), Qt::LeftButton); }

    // Owns the window, so the fixture destroys it at the end of each test.
    std::unique_ptr<TfrmNeuralNetExtend> window_;
};

TEST_F(CalculationWindow, NewWindowStartsEmptyOnFifteenMinutes)
{
    // The window starts on 15 Min and must show 33 and 44 from the keys ending in 1, so these
    // values prove the settings are read at construction.
    WriteSettings("[Main]\r\nStopLoss1=33\r\nTakeProfit1=44\r\n");
    TfrmNeuralNetExtend& w = Window();
    EXPECT_EQ(w.windowTitle(), "Calculate");
    EXPECT_EQ(w.size(), QSize(1000, 649));
    for (int k = 1; k <= 20; ++k) {
        EXPECT_TRUE(w.Edit(k)->text().isEmpty());
        EXPECT_EQ(w.Edit(k)->objectName(), QString("Edit%1").arg(k));
    }
    EXPECT_EQ(w.Edit(1)->geometry(), QRect(16, 88, 73, 21));
    EXPECT_EQ(w.Edit(20)->pos(), QPoint(664, 136));
    EXPECT_EQ(w.TimeFrameComboBox->currentText(), "15 Min");
    EXPECT_EQ(w.CurrencyComboBox->currentText(), "EUR/USD");
    EXPECT_EQ(w.MarketComboBox->currentText(), "Forex");
    EXPECT_EQ(w.ComboBox1->currentText(), "Manual");
    EXPECT_EQ(w.DecimalComboBox->currentText(), "4");
    EXPECT_EQ(w.StopLossEdit->text(), "33");
    EXPECT_EQ(w.TakeProfitEdit->text(), "44");
    // Four decimals give 10^4 = 10000 as the pip divisor.
    EXPECT_EQ(w.Model.PipDivisor, 10000);
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_TRUE(w.Model.ShortTermNoData && w.Model.LongTermNoData);
    EXPECT_EQ(w.Model.ShortSeries.size(), 11u);
    EXPECT_EQ(w.Model.LongSeries.size(), 51u);
    // The window itself is never shown, so isHidden covers the window, and isVisibleTo checks that
    // each widget would stay hidden once the window appears.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w.PaintBox1, w.PaintBox2, w.Image30, w.Image31, w.Image4, w.Image5, w.Image20,
                                         w.Image21, w.ProgressBar1, w.Image34, w.Label3}) {
        EXPECT_TRUE(w.isHidden() || hidden->isHidden()) << hidden->objectName().toStdString();
        EXPECT_FALSE(hidden->isVisibleTo(&w)) << hidden->objectName().toStdString();
    }
    EXPECT_EQ(w.StopLossShortStaticText->text(), "");
    // Building the window alone writes no temporary settings file and opens no dialog.
    EXPECT_FALSE(folder.Exists("SYS.tmp"));
    EXPECT_TRUE(dialogs.Calls.empty());
}

// Every command takes the focus, in reading order: the prices oldest first, each row's Add and
// Clear, the parameters, Calculate, the results, the commands along the top, the help pictures.
TEST_F(CalculationWindow, TabWalksEveryControlInReadingOrder)
{
    // Walks the focus chain the way Tab does, starting at the first price box.
    TfrmNeuralNetExtend& w = Window();
    QStringList order;
    QWidget* widget = w.Edit(1);
    do {
        // Tab skips widgets without tab focus, disabled ones and those that would not be visible,
        // so only the rest are recorded; visibility is judged relative to the window because it is
        // never shown.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&w) && widget->isEnabled()) {
            order << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != w.Edit(1) && order.size() < 80);
    QStringList expected;
    for (int k = 1; k <= 10; ++k) {
        expected << QString("Edit%1").arg(k);
    }
    expected << "ShortTermAddEdit"
             << "Image13"
             << "Image32";
    for (int k = 11; k <= 20; ++k) {
        expected << QString("Edit%1").arg(k);
    }
    expected << "LongTermAddEdit"
             << "Image14"
             << "Image33"
             << "ComboBox1"
             << "TimeFrameComboBox"
             << "CurrencyComboBox"
             << "MarketComboBox"
             << "StopLossEdit"
             << "TakeProfitEdit"
             << "DecimalComboBox"
             << "Image12"
             << "StopLossShortStaticText"
             << "TakeProfitShortStaticText"
             << "StopLossLongStaticText"
             << "TakeProfitLongStaticText"
             << "LoadImage"
             << "SaveImage"
             << "Image9"
             << "Image10"
             << "Image11"
             << "Image15"
             << "Image16"
             << "Image25"
             << "Image26"
             << "Image27"
             << "Image28"
             << "Image29";
    EXPECT_EQ(order, expected);

    // Every one of them has a name for assistive technology.
    for (const QString& name : expected) {
        auto* control = w.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(w.Edit(3)->accessibleName(), "Short-term price 3 of 10");
    EXPECT_EQ(w.StopLossEdit->accessibleName(), "Stop loss in pips");
}

TEST_F(CalculationWindow, AddShiftsTheRowTowardsTheOldestEnd)
{
    TfrmNeuralNetExtend& w = Window();
    for (int k = 1; k <= 10; ++k) {
        w.Edit(k)->setText(QString("p%1").arg(k));
    }
    // Marking the model calculated first lets the test see that Add makes the results stale.
    w.Model.MarkCalculated();
    w.ShortTermAddEdit->setText("1.2345");
    // Image13 is the short row's Add. With p1…p10 in the boxes, every price moves one box toward
    // Edit1, p1 drops out, and 1.2345 lands in Edit10.
    Click("Image13");
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(w.Edit(k)->text(), QString("p%1").arg(k + 1));
    }
    EXPECT_EQ(w.Edit(10)->text(), "1.2345");
    EXPECT_TRUE(w.ShortTermAddEdit->text().isEmpty());
    EXPECT_TRUE(w.Model.NotCalculated());

    // An empty long row fills from the newest end, one price per Add.
    for (int i = 1; i <= 10; ++i) {
        w.LongTermAddEdit->setText(QString::number(i));
        Click("Image14");
    }
    EXPECT_EQ(w.Edit(11)->text(), "1");
    EXPECT_EQ(w.Edit(20)->text(), "10");
}

TEST_F(CalculationWindow, AddingNothingIsAnInputError)
{
    TfrmNeuralNetExtend& w = Window();
    // A price in the row shows that a rejected Add leaves the row untouched.
    w.Edit(20)->setText("1.1");
    // The expected message is queued before the click that raises it.
    dialogs.ExpectMessage("Input error", "No data entered!");
    Click("Image14");
    EXPECT_EQ(dialogs.Calls.at(0).icon, ui::MsgIcon::Error);
    EXPECT_EQ(w.Edit(20)->text(), "1.1");
}

// The prices, the stop loss and the take profit make the results; an add box or the market do not.
TEST_F(CalculationWindow, OnlyInputsOfTheResultsMarkTheCalculationStale)
{
    TfrmNeuralNetExtend& w = Window();
    w.Model.MarkCalculated();
    w.ShortTermAddEdit->setText("1");
    // Typing in the add box and changing the market leave the calculation current.
    w.MarketComboBox->setCurrentIndex(1);
    EXPECT_FALSE(w.Model.NotCalculated());
    // The model is marked calculated again before each box changes, so every box is shown to make
    // it stale on its own.
    for (QLineEdit* edit : {w.Edit(14), w.StopLossEdit, w.TakeProfitEdit}) {
        w.Model.MarkCalculated();
        edit->setText("15");
        EXPECT_TRUE(w.Model.NotCalculated()) << edit->objectName().toStdString();
    }
    w.Model.MarkCalculated();
    // Image33 clears the long row, and Edit14 still holds "15" from the loop above.
    Click("Image33");  // emptying a box that held text is a change
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_TRUE(w.Edit(14)->text().isEmpty());
}

TEST_F(CalculationWindow, ClearEmptiesBothRowsAndTheResults)
{
    TfrmNeuralNetExtend& w = Window();
    w.Edit(3)->setText("1");
    w.Edit(13)->setText("2");
    w.LongTermAddEdit->setText("3");
    // Results are put on screen by hand so the Clear (Image9) can be seen removing them.
    w.Label1->setText("Buy 61.18% Sell 38.82%");
    w.PaintBox1->show();
    Click("Image9");
    EXPECT_TRUE(w.Edit(3)->text().isEmpty());
    EXPECT_TRUE(w.Edit(13)->text().isEmpty());
    EXPECT_TRUE(w.LongTermAddEdit->text().isEmpty());
    EXPECT_TRUE(w.Label1->text().isEmpty());
    EXPECT_TRUE(w.PaintBox1->isHidden());
}

TEST_F(CalculationWindow, MarketDecidesWhetherTheCurrencyIsShown)
{
    TfrmNeuralNetExtend& w = Window();
    const bool shown[] = {true, true, false, false, false, true};
    for (int market = 0; market < 6; ++market) {
        w.MarketComboBox->setCurrentIndex(market);
        // The window is not shown, so the test reads the combo's own hidden flag rather than its
        // visibility.
        EXPECT_EQ(!w.CurrencyComboBox->isHidden(), shown[market]) << market;
    }
}

TEST_F(CalculationWindow, DecimalsAreStoredForAllTimeFrames)
{
    TfrmNeuralNetExtend& w = Window();
    // Index 5 is 1 Day, which stores its options under keys ending in 5.
    w.TimeFrameComboBox->setCurrentIndex(5);  // "1 Day"
    w.StopLossEdit->setText("81");
    w.DecimalComboBox->setCurrentIndex(1);  // "2"
    EXPECT_EQ(w.Model.Decimals, 2);
    EXPECT_EQ(w.Model.PipDivisor, 100);
    // A change of decimals saves the current time frame's stop loss and take profit, together with
    // the decimals.
    EXPECT_EQ(folder.Read("SYS"), "[Main]\r\nStopLoss5=81\r\nTakeProfit5=120\r\nDecimals=2\r\n");
    // Switching to time frame 0 brings that time frame's stop loss, 15, and keeps the decimals at
    // 2 and the divisor at 100.
    w.TimeFrameComboBox->setCurrentIndex(0);
    EXPECT_EQ(w.DecimalComboBox->currentText(), "2");
    EXPECT_EQ(w.StopLossEdit->text(), "15");
    EXPECT_EQ(w.Model.PipDivisor, 100);
}

TEST_F(CalculationWindow, DecimalsWithABadStopLossWriteNothing)
{
    TfrmNeuralNetExtend& w = Window();
    w.StopLossEdit->setText("abc");
    dialogs.ExpectMessage("Corvatek", "'abc' is not a valid integer value");
    // Index 4 is 5 decimals, so the model takes 5 and a divisor of 100000 even though saving
    // fails.
    w.DecimalComboBox->setCurrentIndex(4);
    EXPECT_EQ(dialogs.Calls.at(0).icon, ui::MsgIcon::Error);
    EXPECT_EQ(w.Model.Decimals, 5);
    EXPECT_EQ(w.Model.PipDivisor, 100000);
    // The invalid stop loss stops the save, so no settings file appears.
    EXPECT_FALSE(folder.Exists("SYS"));
}

TEST_F(CalculationWindow, HelpPicturesOpenTheirBalloons)
{
    TfrmNeuralNetExtend& w = Window();
    const char* pictures[] = {"Image15", "Image16", "Image25", "Image26", "Image27",
                              "Image28", "Image29", "Image30", "Image31"};
    // Image30 and Image31 share tag 7, so both open the same help text.
    const int tags[] = {0, 1, 2, 3, 4, 5, 6, 7, 7};
    for (int i = 0; i < 9; ++i) {
        auto* picture = Find<ui::PictureButton>(pictures[i]);
        // The handler is called directly with each picture as the sender, and the help text
        // follows that picture's tag.
        w.Image15Click(picture);
        const auto& call = dialogs.Calls.back();
        EXPECT_EQ(call.kind, "balloon");
        EXPECT_EQ(call.caption, "Help");
        EXPECT_EQ(call.text, HelpTexts[static_cast<std::size_t>(tags[i])]);
        EXPECT_EQ(call.anchor, picture);
        EXPECT_EQ(call.visibleMs, 500000);
    }
    EXPECT_EQ(Find<ui::PictureButton>("Image16")->pos(), QPoint(201, 113));
    EXPECT_TRUE(QString(HelpTexts[1]).startsWith("To generate signals"));
}

TEST_F(CalculationWindow, FromFileOpensTheFileDialogAndCancelReturnsToManual)
{
    TfrmNeuralNetExtend& w = Window();
    // An empty file answer acts as a cancelled open dialog.
    dialogs.FileAnswers.push_back("");
    Click("LoadImage");
    ASSERT_EQ(dialogs.Of("open").size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].filter,
              "CSV (Metatrader)|*.CSV|XML (TradeStation)|*.XML|TXT (DealBook360, VT Trader)|*.TXT|SAV (Corvatek)|*.SAV|"
              "All Supported Files|*.CSV;*.XML;*.TXT;*.SAV");
    // After the cancel, the mode returns to Manual, the long row and its Add show again, and
    // Label3 stays hidden.
    EXPECT_EQ(w.ComboBox1->currentText(), "Manual");
    EXPECT_EQ(w.ComboBox1->pos(), QPoint(304, 112));
    EXPECT_FALSE(w.Edit(11)->isHidden());
    EXPECT_FALSE(w.Image14->isHidden());
    EXPECT_TRUE(w.Label3->isHidden());
}

TEST_F(CalculationWindow, OptionsAndHelpPicturesRunTheMainWindowsCommands)
{
    TfrmNeuralNetExtend& w = Window();
    int options = 0;
    int help = 0;
    // The window forwards Options and Help to these callbacks, and the counters show that each
    // click runs its command once.
    w.OnOptionsCommand = [&] { ++options; };
    w.OnHelpCommand = [&] { ++help; };
    Click("Image10");
    Click("Image11");
    EXPECT_EQ(options, 1);
    EXPECT_EQ(help, 1);
}

}  // namespace

// Index, stock and gold prices at four decimals are as long as ten characters; the boxes are not.
TEST_F(CalculationWindow, PriceBoxesShowLongPricesFromTheirFirstDigit)
{
    TfrmNeuralNetExtend& w = Window();
    // The window is shown so that the boxes are laid out and painted for real.
    w.show();
    QLineEdit* other = w.Edit(2);
    // Where the box draws the text's first character, as its cursor there shows (Qt scrolls a
    // text that does not fit when it paints).
    const auto firstCharacterX = [](QLineEdit* box) {
        const int at = box->cursorPosition();
        box->setCursorPosition(0);
        box->repaint();
        const int x = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        box->setCursorPosition(at);
        box->repaint();
        return x;
    };
    for (const char* price : {"1.2345", "3395.8300", "10262.8000", "1234567.891234"}) {
        for (QLineEdit* box : std::initializer_list<QLineEdit*>{w.Edit(1), w.Edit(20), w.ShortTermAddEdit}) {
            const std::string where = std::string(price) + " in " + box->objectName().toStdString();
            box->setFocus();
            QTest::keyClicks(box, price);
            box->repaint();
            // Prices of ten characters or fewer must fit: the end cursor minus the text's width
            // lands on the first character, and the end stays inside the frame. The
            // fourteen-character price is only checked after the box loses focus.
            if (std::strlen(price) <= 10) {
                // With the cursor after the last digit, nothing has scrolled out on the left.
                const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
                EXPECT_EQ(end - QFontMetrics(box->font()).horizontalAdvance(price), firstCharacterX(box)) << where;
                EXPECT_LE(end, box->width() - 2) << where;
            }
            other->setFocus();
            box->repaint();
            // Once focus has left, a point four pixels inside the left edge must map to cursor
            // position 0, so the box shows the price from its first digit.
            const QPoint firstDigit(box->contentsRect().left() + 4, box->height() / 2);
            EXPECT_EQ(box->cursorPositionAt(firstDigit), 0) << where;
            box->clear();
        }
    }
    // Edit1 has held and then lost long prices, and Edit3 was never touched, so equal sizes mean
    // the font goes back after clearing.
    EXPECT_EQ(QFontInfo(w.Edit(1)->font()).pixelSize(), QFontInfo(w.Edit(3)->font()).pixelSize())
        << "a short price gets the box's own size back";

    // Whatever width a box has, a price shown larger than the smallest size is shown whole.
    QLineEdit* box = w.ShortTermAddEdit;
    box->setText("10262.8000");
    // At each width from 56 to 100 pixels, the cursor is put at the end before the check.
    for (int width = 56; width <= 100; ++width) {
        box->resize(width, box->height());
        box->end(false);
        box->repaint();
        // Widths where the font has dropped to 8 pixels or less are not checked.
        if (QFontInfo(box->font()).pixelSize() > 8) {
            const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            EXPECT_EQ(end - QFontMetrics(box->font()).horizontalAdvance(box->text()), firstCharacterX(box)) << width;
        }
    }
}
