// Results on screen that belong to earlier inputs are marked as such until the next Calculate.
#include "WindowTest.h"
#include "calc/CalcFile.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>

namespace {

// Each test builds its own TfrmNeuralNetExtend from the fixture's dialogs and folder paths, so no
// window's state carries from one test into the next.
class StaleResults : public WindowTest {
protected:
    // Brings a window to freshly calculated results. The fixed seed makes every run repeat, and
    // the asserts make sure each case starts unmarked, with the chart shown.
    void Calculated(TfrmNeuralNetExtend& w)
    {
        w.SetSeedSource(rt::Random::FixedSeed(31));
        for (int k = 0; k < 10; ++k) {
            // Edits 1 to 10 get a rising row, 1.3300, 1.3310, … 1.3390.
            w.Edit(1 + k)->setText(QString::number(1.3300 + 0.0010 * k, 'f', 4));
            // Edits 11 to 20 get a falling row, 1.3400, 1.3392, … 1.3328.
            w.Edit(11 + k)->setText(QString::number(1.3400 - 0.0008 * k, 'f', 4));
        }
        w.CalculateButtonClick();
        ASSERT_FALSE(w.Model.NotCalculated());
        ASSERT_FALSE(w.ResultsMarkedStale());
        ASSERT_FALSE(w.PaintBox2->isHidden());
    }
    // Writes thirty CRLF-ended lines, minutes 10:10 to 10:39, with closes rising from 1.1000 by
    // 0.0003. The file is rewritten on each call, and the path is returned.
    std::string CsvFile()
    {
        std::ofstream out(folder.File("EURUSD.csv"), std::ios::binary);
        for (int i = 0; i < 30; ++i) {
            out << "2024.03.01,10:" << 10 + i << ",1.1,1.1,1.1," << 1.1000 + 0.0003 * i << ",100\r\n";
        }
        return folder.File("EURUSD.csv");
    }
    static void Click(ui::PictureButton* picture) { QTest::mouseClick(picture, Qt::LeftButton); }
};

TEST_F(StaleResults, EveryInputTheResultsDependOnMarksThemAndCalculateRunsAgain)
{
    const std::string csv = CsvFile();
    const struct {
        const char* name;
        std::function<void(TfrmNeuralNetExtend&)> change;
    } cases[] = {
        {"a typed price", [](TfrmNeuralNetExtend& w) { w.Edit(3)->setText("1.3333"); }},
        {"Add",
         [](TfrmNeuralNetExtend& w) {
             w.ShortTermAddEdit->setText("1.3400");
             Click(w.Image13);
         }},
        {"row Clear", [](TfrmNeuralNetExtend& w) { Click(w.Image33); }},
        {"stop loss", [](TfrmNeuralNetExtend& w) { w.StopLossEdit->setText("45"); }},
        {"take profit", [](TfrmNeuralNetExtend& w) { w.TakeProfitEdit->setText("75"); }},
        {"decimals", [](TfrmNeuralNetExtend& w) { w.DecimalComboBox->setCurrentIndex(2); }},
        {"time frame", [](TfrmNeuralNetExtend& w) { w.TimeFrameComboBox->setCurrentIndex(4); }},
        {"a loaded price file", [csv](TfrmNeuralNetExtend& w) { w.LoadFile(QString::fromStdString(csv)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so that one case's change cannot leave the next case stale
        // before it starts.
        TfrmNeuralNetExtend w{dialogs, folder.Paths()};
        Calculated(w);
        // Copies taken before the change, to show afterwards that the charts keep drawing the old
        // series.
        const std::vector<double> shortBefore = w.Model.ShortSeries.values();
        const std::vector<double> longBefore = w.Model.LongSeries.values();
        c.change(w);
        EXPECT_TRUE(w.Model.NotCalculated());
        // The shaded charts still draw the previous series, not new prices against the old scale.
        EXPECT_EQ(w.Model.ShortSeries.values(), shortBefore);
        // Compared only over the indices both series have, so the check holds whatever length the
        // long series has after the change.
        for (std::size_t k = 0; k < std::min(longBefore.size(), w.Model.LongSeries.size()); ++k) {
            EXPECT_EQ(w.Model.LongSeries[k], longBefore[k]) << k;
        }
        EXPECT_TRUE(w.ResultsMarkedStale());
        EXPECT_EQ(w.StaleNote->text(), "For the previous prices: press Calculate");
        EXPECT_FALSE(w.PaintBox1->isHidden()) << "the previous results stay visible";
        EXPECT_FALSE(w.Label1->text().isEmpty());
        w.CalculateButtonClick();  // no "allready calculated": it calculates
        EXPECT_FALSE(w.Model.NotCalculated());
        EXPECT_FALSE(w.ResultsMarkedStale());
    }
}

TEST_F(StaleResults, ClearAndCalculationFilesDecideWhatIsShown)
{
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    Calculated(w);
    // After Clear there are no results, so editing a price marks nothing as stale.
    Click(w.Image9);  // Clear: no results, nothing to mark
    EXPECT_TRUE(w.PaintBox1->isHidden());
    EXPECT_FALSE(w.ResultsMarkedStale());
    w.Edit(1)->setText("1.2");
    EXPECT_FALSE(w.ResultsMarkedStale());

    // A calculated file shows its own results; one saved before calculating shows none, not the
    // earlier window's; one saved after its inputs changed shows its results marked.
    Calculated(w);
    // The queued answer is taken by the file dialog that the SaveImage click opens, so it has to
    // be pushed before the click.
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("done.SAV")));
    Click(w.SaveImage);
    // A record with only its short prices filled in, written straight to disk, stands for a file
    // saved before any calculation.
    calc::TCalcFileRecord notDone;
    notDone.ShortPrices.fill("1.2000");
    std::ofstream(folder.File("todo.SAV"), std::ios::binary) << calc::CalcFileText(notDone);
    w.LoadFile(QString::fromStdString(folder.File("todo.SAV")));
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_FALSE(w.ResultsMarkedStale());
    EXPECT_TRUE(w.PaintBox1->isHidden());
    w.LoadFile(QString::fromStdString(folder.File("done.SAV")));
    EXPECT_FALSE(w.Model.NotCalculated());
    EXPECT_FALSE(w.ResultsMarkedStale());
    w.Edit(1)->setText("1.3");
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("changed.SAV")));
    Click(w.SaveImage);
    // The file was saved after an input changed, so it loads with results that are shown but
    // marked as stale.
    w.LoadFile(QString::fromStdString(folder.File("changed.SAV")));
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_TRUE(w.ResultsMarkedStale());
    EXPECT_FALSE(w.Label1->text().isEmpty());
}

// A price file loaded over results and saved before Calculate gives the loaded prices back, not
// the previous results' long-term series.
TEST_F(StaleResults, AFileSavedBeforeCalculatingKeepsTheLoadedPrices)
{
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    Calculated(w);
    w.LoadFile(QString::fromStdString(CsvFile()));
    // The thirty closes of CsvFile. The second window must get these back, not the long series of
    // the earlier Calculate.
    const std::vector<double> loaded = w.Model.LongPriceList();
    ASSERT_EQ(loaded.size(), 30u);
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("saved.SAV")));
    Click(w.SaveImage);

    TfrmNeuralNetExtend again{dialogs, folder.Paths()};
    again.LoadFile(QString::fromStdString(folder.File("saved.SAV")));
    EXPECT_EQ(again.Model.LongPriceList(), loaded);
    EXPECT_TRUE(again.Model.NotCalculated());
}

}  // namespace
