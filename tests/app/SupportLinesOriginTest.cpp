#include "AppTest.h"
#include "analysis/window/TFrmSupportLines.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"

#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <fstream>

namespace {

class SupportLinesOrigin : public AppTest {
protected:
    SupportLinesOrigin() { ctx.SeedSource = rt::Random::FixedSeed(5); }

    std::string Origin() const
    {
        QLabel* line = ctx.FrmSupportLines->SeriesOrigin;
        return line->isVisibleTo(ctx.FrmSupportLines) ? line->text().toStdString() : "(none)";
    }
    // The Window menu's way to close a window: its frame closes.
    void CloseWindow(TfrmNeuralNetExtend* calc)
    {
        for (QMdiSubWindow* sub : ctx.Form1->MdiArea->subWindowList()) {
            if (sub->widget() == calc) {
                sub->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

TEST_F(SupportLinesOrigin, NamesTheWindowAndTimeOfThePricesAndWhenThatWindowClosed)
{
    EXPECT_EQ(Origin(), "(none)");
    std::string csv;
    for (int k = 0; k < 60; ++k) {
        csv += "2019.02.15,10:00,1,1,1," + rt::FormatFixed(1.12 + 0.0003 * k, 5) + ",10\n";
    }
    std::ofstream(folder.File("EURUSD60.csv"), std::ios::binary) << csv;
    ctx.Clock = [] { return QTime(14, 3, 59); };
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("EURUSD60.csv")));
    ctx.frmNeuralNetExtend->LoadButtonClick();
    EXPECT_EQ(Origin(), "Prices of EURUSD60.csv, loaded 14:03");
    EXPECT_EQ(ctx.FrmSupportLines->Series1->count(), 50);

    // Typed prices of a second window, calculated: named by the window as the Window menu lists it.
    TfrmNeuralNetExtend* second = ctx.Form1->new1Click();
    for (int k = 1; k <= 10; ++k) {
        second->Edit(k)->setText(QString::number(1.30 + 0.002 * k, 'f', 4));
        second->Edit(k + 10)->setText(QString::number(1.30 + 0.003 * k, 'f', 4));
    }
    ctx.Clock = [] { return QTime(14, 5); };
    second->CalculateButtonClick();
    ASSERT_FALSE(second->Model.NotCalculated());
    EXPECT_EQ(Origin(), "Prices of Calculate (window 2), calculated 14:05");
    EXPECT_EQ(ctx.FrmSupportLines->Series1->count(), 10);

    // The first window, active again, still shows the second's prices when the chart opens.
    dialogs.ExpectMessage("Information", "Do you want yo save data?", ui::MsgResult::No);
    CloseWindow(second);
    EXPECT_EQ(Origin(), "Prices of Calculate (window 2), calculated 14:05 (that window is closed)");
    ctx.FrmSupportLines->FormShow();
    EXPECT_EQ(ctx.FrmSupportLines->Series1->count(), 10);
    EXPECT_EQ(Origin(), "Prices of Calculate (window 2), calculated 14:05 (that window is closed)");

    // With no calculation window left the chart shows no prices, and names none.
    CloseWindow(ctx.frmNeuralNetExtend);
    ctx.FrmSupportLines->FormShow();
    EXPECT_EQ(ctx.FrmSupportLines->Series1->count(), 0);
    EXPECT_EQ(Origin(), "(none)");
}

}  // namespace
