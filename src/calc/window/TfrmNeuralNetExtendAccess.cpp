// The calculation window from the keyboard and for assistive technology: every control's name,
// the Tab order in reading order, and the Calculate shortcuts.

#include "calc/window/TfrmNeuralNetExtend.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace {

// What each help picture explains, in the order of HelpPictures.
const std::array<const char*, 9> kHelpTopics = {"Help: short-term prices",
                                                "Help: long-term prices",
                                                "Help: time frame, currency and market",
                                                "Help: stop loss and take profit",
                                                "Help: decimals",
                                                "Help: adding a price",
                                                "Help: results",
                                                "Help: short-term chart",
                                                "Help: long-term chart"};

// Gives a control its name for assistive technology. An empty description leaves the control's
// description as it was, so a call without one changes only the name.
void Name(QWidget* widget, const QString& name, const QString& description = QString())
{
    widget->setAccessibleName(name);
    if (!description.isEmpty()) {
        widget->setAccessibleDescription(description);
        // What a warning on the control is added to, and goes back to without it.
        widget->setProperty("plainDescription", description);
    }
}

}  // namespace

void TfrmNeuralNetExtend::BuildAccess()
{
    // Edit(k) is the short-term box and Edit(k + row) the long-term box in the same column. With
    // the header's ten prices, Edit(10) is "Short-term price 10 of 10", described as the current
    // price, and Edit(11) is "Long-term peak 1 of 10".
    const int row = kRowPrices;
    for (int k = 1; k <= row; ++k) {
        Name(Edit(k), QString("Short-term price %1 of %2").arg(k).arg(row),
             k == row ? "The current price" : "Oldest first");
        Name(Edit(k + row), QString("Long-term peak %1 of %2").arg(k).arg(row),
             k == row ? "The current price" : "Oldest first");
    }
    Name(ShortTermAddEdit, "Short-term price to add", "Add puts it after the current price");
    Name(LongTermAddEdit, "Long-term peak to add", "Add puts it after the current price");
    Name(Image13, "Add short-term price");
    Name(Image14, "Add long-term peak");
    Name(Image32, "Clear short-term prices");
    Name(Image33, "Clear long-term peaks");
    Name(ComboBox1, "Long-term prices", "Manual: the long-term row; From File: the prices of a loaded file");
    Name(TimeFrameComboBox, "Time frame");
    Name(CurrencyComboBox, "Currency");
    Name(MarketComboBox, "Market");
    Name(StopLossEdit, "Stop loss in pips");
    Name(TakeProfitEdit, "Take profit in pips");
    Name(DecimalComboBox, "Decimals", "Decimals of the prices; one pip is the last of them");
    Name(Image12, "Calculate", "F9 or Ctrl+Return");
    Name(ProgressBar1, "Calculation progress");
    Name(StopLossShortStaticText, "Short-term stop loss");
    Name(TakeProfitShortStaticText, "Short-term take profit");
    Name(StopLossLongStaticText, "Long-term stop loss");
    Name(TakeProfitLongStaticText, "Long-term take profit");
    Name(PredictedPriceShortStaticText, "Short-term predicted price");
    Name(PredictedPriceLongStaticText, "Long-term predicted price");
    Name(PaintBox1, "Short-term chart");
    Name(PaintBox2, "Long-term chart");
    Name(TrackRecordLine, "Track record");
    // The note's text at this moment becomes its name, so that text has to be set before this
    // runs; a later change of the text does not change the name.
    Name(StaleNote, StaleNote->text());
    // kHelpTopics and HelpPictures both hold nine entries and are matched by index, so the topic
    // order must follow the order in which BuildHelpPictures fills HelpPictures.
    for (std::size_t k = 0; k < HelpPictures.size(); ++k) {
        Name(HelpPictures[k], kHelpTopics[k]);
    }
    // The results can be read from the keyboard too; the charts take the focus to be described.
    for (QWidget* result :
         std::initializer_list<QWidget*>{StopLossShortStaticText, TakeProfitShortStaticText, StopLossLongStaticText,
                                         TakeProfitLongStaticText, PaintBox1, PaintBox2}) {
        // The read-only result boxes are built with click focus only; this is what lets Tab reach
        // them and the charts.
        result->setFocusPolicy(Qt::StrongFocus);
    }
    ShowAccessibleResults();

    // Reading order: the prices oldest to newest, the parameters, Calculate, the results, the
    // charts, then the commands along the top and the help pictures.
    std::vector<QWidget*> order;
    // The short-term row comes first, then its Add box and buttons, then the long-term row, so Tab
    // follows the rows as they are drawn.
    for (int k = 1; k <= row; ++k) {
        order.push_back(Edit(k));
    }
    order.insert(order.end(), {ShortTermAddEdit, Image13, Image32});
    for (int k = row + 1; k <= 2 * row; ++k) {
        order.push_back(Edit(k));
    }
    order.insert(order.end(), {LongTermAddEdit,
                               Image14,
                               Image33,
                               ComboBox1,
                               FileOfferButton,
                               TimeFrameComboBox,
                               CurrencyComboBox,
                               MarketComboBox,
                               StopLossEdit,
                               TakeProfitEdit,
                               DecimalComboBox,
                               Image12,
                               StopLossShortStaticText,
                               TakeProfitShortStaticText,
                               StopLossLongStaticText,
                               TakeProfitLongStaticText,
                               TrackRecordButton,
                               PaintBox1,
                               PaintBox2,
                               LoadImage,
                               SaveImage,
                               Image9,
                               Image10,
                               Image11});
    order.insert(order.end(), HelpPictures.begin(), HelpPictures.end());
    // Each call puts order[k] right after order[k - 1], so the pairs chain the whole list into one
    // Tab sequence.
    for (std::size_t k = 1; k < order.size(); ++k) {
        setTabOrder(order[k - 1], order[k]);
    }

    // Ctrl+Return and Ctrl+Enter are both listed because Return is the main key and Enter the
    // keypad's.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        // The shortcut fires only while the focus is in this window or one of its children, so
        // several calculation windows open at once do not take each other's keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The keys click the Calculate picture, so they run the same path as a mouse click.
        connect(shortcut, &QShortcut::activated, Image12, &ui::PictureButton::click);
    }
}
