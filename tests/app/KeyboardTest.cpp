// The program from the keyboard alone, and every control named for assistive technology.

#include "AppTest.h"
#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSupportLines.h"
#include "calc/window/TFrmTrackRecord.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "money/window/TFrmMoneyManager.h"
#include "runtime/Convert.h"
#include "settings/window/TFrmOptions.h"
#include "ui/PictureButton.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

class Keyboard : public AppTest {
protected:
    Keyboard()
    {
        std::string text;
        for (int i = 0; i < 140; ++i) {
            const double close = 1.3 + 0.004 * std::sin(0.35 * i) + 0.0015 * std::cos(1.7 * i);
            text += "2020.01.02,10:00,1,1,1," + rt::FormatFixed(close, 4) + ",100\n";
        }
        std::ofstream(folder.File("EURUSD60.csv"), std::ios::binary) << text;
        QApplication::setActiveWindow(ctx.Form1);
        calc = ctx.Form1->ActiveCalculation();
    }

    // Sends `key` to the widget that has the focus, as a keyboard would.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // The focusable controls of `window` (and its children) that assistive technology gets no name for.
    static QStringList Unnamed(QWidget* window)
    {
        QStringList unnamed;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // A spin box's text field is the spin box for assistive technology.
            // A view's viewport hands its focus to the view.
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || w->window() != window ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr || w->focusProxy() != nullptr ||
                w->objectName() == "qt_scrollarea_viewport") {
                continue;
            }
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty()) {
                unnamed << window->objectName() + "/" + w->parentWidget()->objectName() + "/" + w->objectName() + " (" +
                               w->metaObject()->className() + ")";
            }
        }
        return unnamed;
    }

    TfrmNeuralNetExtend* calc = nullptr;
};

TEST_F(Keyboard, LoadCalculateSaveAndATrackRecordWithoutAClick)
{
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("EURUSD60.csv")));
    calc->Edit(1)->setFocus();
    Press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(calc->Model.History().size(), 140u);

    calc->Edit(1)->setFocus();
    Press(Qt::Key_F9);
    EXPECT_FALSE(calc->Model.NotCalculated());
    EXPECT_TRUE(calc->Image4->accessibleName().startsWith("Short-term signal: "))
        << calc->Image4->accessibleName().toStdString();
    // Calculate is a button like any other: Tab reaches it, Space presses it.
    calc->DecimalComboBox->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(calc->Image12));
    dialogs.ExpectMessage("Information", "Signal was allready calculated for this data");
    Press(Qt::Key_Space);

    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("saved.SAV")));
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(folder.Exists("saved.SAV"));

    Press(Qt::Key_T, Qt::ControlModifier);
    auto* record = ctx.Form1->findChild<TFrmTrackRecord*>();
    ASSERT_NE(record, nullptr);
    record->StepBox->setFocus();
    record->StepBox->selectAll();
    QTest::keyClicks(record->StepBox, "1");
    QSignalSpy ended(record, &TFrmTrackRecord::testEnded);
    ASSERT_TRUE(record->RunButton->isEnabled());
    // Tab reaches Run (Alt+R where the window is active), Space presses it.
    EXPECT_TRUE(record->RunButton->text().contains("&R"));
    record->RunButton->setFocus();
    QTest::keyClick(record->RunButton, Qt::Key_Space);
    EXPECT_TRUE(record->Running() || !ended.isEmpty()) << "Space runs it";
    // Escape while it runs asks first; Yes stops it and the window stays with what was done.
    if (record->Running()) {
        dialogs.ExpectMessage("Track record", "The track record is still running. Stop it?", ui::MsgResult::Yes);
        QTest::keyClick(record->StepBox, Qt::Key_Escape);
        EXPECT_TRUE(record->isVisible());
    }
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(120000));
    EXPECT_FALSE(record->Running());
    QTest::keyClick(record->StepBox, Qt::Key_Escape);
    EXPECT_FALSE(record->isVisible());
}

// What a screen reader finds in each window: no focusable control without a name.
TEST_F(Keyboard, EveryFocusableControlOfEveryWindowHasAName)
{
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("EURUSD60.csv")));
    calc->LoadButtonClick();
    calc->CalculateButtonClick();
    TFrmTrackRecord* record = ctx.Form1->OpenTrackRecord(*calc);
    ASSERT_NE(record, nullptr);
    ctx.FrmSupportLines->show();
    ctx.FrmMovingAverage->show();
    ctx.FrmMoneyManager->show();
    TFrmOptions options(dialogs, folder.File("SYS"), ctx.Form1);
    options.show();
    QStringList unnamed;
    for (QWidget* window : std::initializer_list<QWidget*>{ctx.Form1, calc, record, ctx.FrmSupportLines,
                                                           ctx.FrmMovingAverage, ctx.FrmMoneyManager, &options}) {
        unnamed << Unnamed(window);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
    record->close();
}

}  // namespace
