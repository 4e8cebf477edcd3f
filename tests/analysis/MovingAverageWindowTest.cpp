/*
 * Drives the moving-average window through its Build picture, its settings dialog and FormShow.
 * The scripted dialog service answers each settings dialog by choosing a type, period and shift
 * and pressing OK (Button1) or Cancel (Button2). The tests compare the drawn curve with BuildMA's
 * points, follow the average's title into the legend and the help picture's position, check the
 * left axis format derived from the calculation's decimals, and check the error messages given
 * when there are no prices. The window is created on first use and kept for the whole test, so the
 * dialog's values carry over from one Build to the next.
 */
#include "ChartWindowTest.h"
#include "analysis/MovingAverage.h"
#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSetMAOptions.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Compared exactly, including the CR LF between the two sentences.
const QString kNoData = "No data loaded. To build Moving Average graph you should first load\r\n"
                        "the price data into Vantrell using \"Load\" command from main menu";

class MovingAverageWindow : public ChartWindowTest {
protected:
    // Creates the window only on first use and then returns that same window for the rest of the
    // test.
    TFrmMovingAverage& Window()
    {
        if (!window_) {
            window_ = std::make_unique<TFrmMovingAverage>(dialogs, nullptr, Source());
        }
        return *window_;
    }
    // The next settings dialog takes these values and closes with OK or Cancel.
    void AnswerSettings(int type, int period, int shift, bool ok = true)
    {
        // Captures by value because the script runs later, when the dialog opens. The dynamic_cast
        // to a reference throws std::bad_cast if a different dialog opens.
        dialogs.DialogScripts.push_back([=](QDialog& dialog) {
            auto& settings = dynamic_cast<TFrmSetMAOptions&>(dialog);
            settings.ComboBoxMAType->setCurrentIndex(type);
            settings.EditMAPeriod->setValue(period);
            settings.EditMAShift->setValue(shift);
            (ok ? settings.Button1 : settings.Button2)->click();
        });
    }
    void Build(int type, int period, int shift, bool ok = true)
    {
        AnswerSettings(type, period, shift, ok);
        // The script has to be queued before the click, because the click is what opens the
        // dialog.
        Click(Window().BuildImage);
    }
    // What the legend lists; the window is shown, so the markers report their own visibility.
    QStringList Legend()
    {
        if (!Window().isVisible()) {
            Window().show();
            QTest::qWait(1);
        }
        QStringList titles;
        for (QLegendMarker* marker : Window().Chart()->legend()->markers()) {
            // Hidden markers are skipped. This is how the average stays out of the legend until
            // its first confirmed build, even though its series already exists.
            if (marker->isVisible()) {
                titles << marker->label();
            }
        }
        return titles;
    }

    std::unique_ptr<TFrmMovingAverage> window_;
};

TEST_F(MovingAverageWindow, LooksLikeTheSupportWindowWithTwoSeries)
{
    TFrmMovingAverage& w = Window();
    EXPECT_EQ(w.windowTitle(), "Moving Average");
    EXPECT_EQ(w.size(), QSize(870, 593));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.BuildImage->geometry(), QRect(16, 8, 89, 33));
    EXPECT_EQ(w.ExitImage->toolTip(), "Close");
    const QList<QAbstractSeries*> series = w.Chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0], w.Series1);
    EXPECT_EQ(series[1], w.Series3);
    EXPECT_EQ(w.Series1->name(), "Price");
    EXPECT_EQ(w.Series1->color(), QColor(0, 0, 255));
    EXPECT_EQ(w.Series3->name(), "SMA");
    EXPECT_EQ(w.Series3->color(), QColor(255, 0, 0));
    EXPECT_EQ(w.Series1->pen().width(), 3);
    EXPECT_EQ(w.Series3->pen().width(), 3);
    EXPECT_EQ(w.imgHelp->parentWidget(), w.Chart1);
    // The help picture belongs to the chart view. Its left edge of 797 is the position used with
    // short titles; a longer title moves it (see the Smoothed case below).
    EXPECT_EQ(w.imgHelp->geometry(), QRect(797, 97, 40, 18));
}

TEST_F(MovingAverageWindow, SettingsDialogAsDescribedAndKeptBetweenShowings)
{
    TFrmSetMAOptions& d = *Window().SettingsDialog;
    EXPECT_EQ(d.windowTitle(), "Set Moving Average Settings");
    EXPECT_EQ(d.height(), 153);
    EXPECT_GE(d.width(), 274) << "wider only as the longest type's name needs";
    EXPECT_GE(d.ComboBoxMAType->width(), d.ComboBoxMAType->sizeHint().width()) << "Exponential Moving Average whole";
    // Cancel's right edge sits 9 px inside the dialog, whatever the dialog's width.
    EXPECT_EQ(d.Button2->geometry().right(), d.width() - 9);
    EXPECT_EQ(d.EditMAPeriod->minimum(), 1);
    // The period runs from 1 to 48 and the shift from -48 to 48; the starting values are period 5
    // and shift 0.
    EXPECT_EQ(d.EditMAPeriod->maximum(), 48);
    EXPECT_EQ(d.EditMAPeriod->value(), 5);
    EXPECT_EQ(d.EditMAShift->minimum(), -48);
    EXPECT_EQ(d.EditMAShift->maximum(), 48);
    EXPECT_EQ(d.EditMAShift->value(), 0);
    EXPECT_EQ(d.ComboBoxMAType->count(), 4);
    EXPECT_EQ(d.ComboBoxMAType->itemText(0), "Simple Moving Average");
    EXPECT_EQ(d.ComboBoxMAType->itemText(1), "Exponential Moving Average");
    EXPECT_EQ(d.ComboBoxMAType->itemText(2), "Smoothed Moving Average");
    EXPECT_EQ(d.ComboBoxMAType->itemText(3), "Linear Weighted Moving Average");
    EXPECT_EQ(d.ComboBoxMAType->currentIndex(), 0);
    EXPECT_FALSE(d.ComboBoxMAType->isEditable());
    EXPECT_EQ(d.Button1->text(), "Ok");
    EXPECT_TRUE(d.Button1->isDefault());
    EXPECT_EQ(d.Button2->text(), "Cancel");

    OpenCalculation(Ten());
    // The build is cancelled, yet the next script expects the dialog to reopen showing type 3,
    // period 7 and shift -2.
    Build(3, 7, -2, false);
    dialogs.DialogScripts.push_back([](QDialog& dialog) {
        auto& settings = dynamic_cast<TFrmSetMAOptions&>(dialog);
        EXPECT_EQ(settings.ComboBoxMAType->currentIndex(), 3);
        EXPECT_EQ(settings.EditMAPeriod->value(), 7);
        EXPECT_EQ(settings.EditMAShift->value(), -2);
        settings.Button2->click();
    });
    Click(Window().BuildImage);
    // Of("dialog") lists the dialogs the service saw; the last one is the settings dialog opened
    // by this click.
    EXPECT_EQ(dialogs.Of("dialog").back().caption, "Set Moving Average Settings");
}

TEST_F(MovingAverageWindow, BuildWithoutPricesOnlySaysSo)
{
    // No calculation is open here (`calc` is empty), so the window gives a different message from
    // the one for an open calculation with no data.
    dialogs.ExpectMessage("Error", "Open a calculation window with prices first.");
    Click(Window().BuildImage);
    // Two decimals with the no-data flag set: the axis format becomes "0.00" from the decimals
    // even though nothing is drawn.
    OpenCalculation({}, 2, true);
    dialogs.ExpectMessage("Error", kNoData);
    Click(Window().BuildImage);
    EXPECT_EQ(Window().LeftAxisValueFormat(), "0.00") << "set before the message";
    // Neither failed build opens the settings dialog.
    EXPECT_TRUE(dialogs.Of("dialog").empty());
    for (const auto& message : dialogs.Of("message")) {
        EXPECT_EQ(message.icon, ui::MsgIcon::Error);
    }
}

TEST_F(MovingAverageWindow, EachTypeDrawsItsAverageUnderItsTitleAndPlacesTheHelpPicture)
{
    OpenCalculation(Ten(), 3);
    const struct {
        int type;
        const char* title;
        int helpLeft;
    } cases[] = {{2, "Smoothed MA", 766}, {0, "SMA", 797}, {1, "EMA", 797}, {2, "Smoothed MA", 766}, {3, "WMA", 797}};
    for (const auto& c : cases) {
        Build(c.type, 5, 3);
        EXPECT_EQ(Window().Series3->name(), c.title);
        EXPECT_EQ(Window().imgHelp->pos(), QPoint(c.helpLeft, 97)) << c.title;
        std::vector<QPointF> expected;
        for (const auto& p : analysis::BuildMA(static_cast<analysis::TMAType>(c.type), 5, 3, Ten())) {
            expected.emplace_back(p.X, p.Y);
        }
        EXPECT_EQ(Points(Window().Series3), expected) << c.title;
        // Period 5 puts the first point at position 5, and the shift of 3 moves it to 8.
        EXPECT_EQ(Window().Series3->at(0).x(), 8) << "position 5 moved 3 to the right";
    }
    // Three decimals in the calculation give the format "0.000".
    EXPECT_EQ(Window().LeftAxisValueFormat(), "0.000");
}

TEST_F(MovingAverageWindow, TheAverageJoinsTheLegendWithTheFirstConfirmedBuild)
{
    OpenCalculation(Ten());
    EXPECT_EQ(Legend(), QStringList{"Price"});
    // Cancelling before any confirmed build leaves the average empty, keeps its default title SMA
    // and keeps it out of the legend.
    Build(1, 4, 0, false);  // Cancel: nothing changes
    EXPECT_EQ(Legend(), QStringList{"Price"});
    EXPECT_EQ(Window().Series3->name(), "SMA");
    EXPECT_EQ(Window().Series3->count(), 0);

    Build(1, 4, 0);
    EXPECT_EQ(Legend(), (QStringList{"Price", "EMA"}));
    // The curve is kept so it can be compared after the next build is cancelled.
    const auto curve = Points(Window().Series3);
    Build(3, 2, 0, false);  // Cancel keeps title, curve and legend
    EXPECT_EQ(Legend(), (QStringList{"Price", "EMA"}));
    EXPECT_EQ(Points(Window().Series3), curve);

    // Showing again clears the average, which stays listed.
    Window().FormShow();
    EXPECT_EQ(Window().Series3->count(), 0);
    EXPECT_EQ(Legend(), (QStringList{"Price", "EMA"}));
}

TEST_F(MovingAverageWindow, APeriodWithoutRoomForAPointDrawsNothingUnderTheNewTitle)
{
    OpenCalculation(Ten());
    // 10 = n: the seed only; 48 > n; 0 typed and confirmed before the box pulled it back.
    for (const int period : {10, 48, 0}) {
        dialogs.DialogScripts.push_back([period](QDialog& dialog) {
            auto& settings = dynamic_cast<TFrmSetMAOptions&>(dialog);
            settings.ComboBoxMAType->setCurrentIndex(3);
            // Typing into the spin box's line edit reaches the dialog before the box's own limits
            // apply.
            settings.EditMAPeriod->findChild<QLineEdit*>()->setText(QString::number(period));
            settings.Button1->click();
        });
        Click(Window().BuildImage);
        // Period() reports the typed value, so 0 reaches the builder and it draws nothing.
        EXPECT_EQ(Window().SettingsDialog->Period(), period);
        EXPECT_EQ(Window().Series3->count(), 0) << period;
        EXPECT_EQ(Window().Series3->name(), "WMA");
    }
    // Even with no points the confirmed builds put WMA into the legend.
    EXPECT_EQ(Legend(), (QStringList{"Price", "WMA"}));
}

TEST_F(MovingAverageWindow, ShowingRedrawsThePricesOfTheActiveWindow)
{
    // Three prices are drawn at positions 0, 1 and 2.
    OpenCalculation({1.1, 1.2, 1.3});
    Window().FormShow();
    EXPECT_EQ(Points(Window().Series1), (std::vector<QPointF>{{0, 1.1}, {1, 1.2}, {2, 1.3}}));
    OpenCalculation(Ten());
    Build(0, 5, 0);
    EXPECT_EQ(Window().Series3->count(), 5);
    // With no calculation open, showing the window again empties both the price series and the
    // average.
    calc.reset();
    Window().FormShow();
    EXPECT_EQ(Window().Series1->count(), 0);
    EXPECT_EQ(Window().Series3->count(), 0);
}

TEST_F(MovingAverageWindow, HelpPictureOpensItsBalloon)
{
    Click(Window().imgHelp);
    const auto balloons = dialogs.Of("balloon");
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].caption, "Help");
    EXPECT_EQ(balloons[0].text,
              "Here you can automatically calculate and build various Moving Average values, zoom and "
              "pan the graph.\r\nPress Build Graph Button and set the parameters.");
    EXPECT_EQ(balloons[0].anchor, Window().imgHelp);
    // The balloon is asked to stay up for 500,000 ms.
    EXPECT_EQ(balloons[0].visibleMs, 500000);
}

}  // namespace
