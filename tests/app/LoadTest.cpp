/*
 * Drives the calculation window's Load picture with price files written to the test folder, then
 * checks what each load leaves behind: the ten-price rows, the fifty-price long-term series, the
 * longer history, the caption, the source combo box and its position, and the newest-first note.
 * The fixture writes a file, queues its path as the file dialog's answer and clicks the picture. A
 * handler records every long series sent to the chart. A failed load is checked by taking a
 * snapshot before it and comparing after, so any field the load changes shows up as a difference.
 */
#include "WindowTest.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <fstream>

namespace {

// A MetaTrader export of `count` bars whose close is 1.2 + 0.001 x bar.
std::string Csv(int count, int first = 0)
{
    std::string text;
    for (int i = first; i < first + count; ++i) {
        // Each line holds date, time, open, high, low, close and volume with CRLF ends; bar i
        // closes at 1.2 + 0.001 x i to four places, so Csv(500) runs from 1.2000 to 1.6990 and
        // Csv(10, 7) from 1.2070 to 1.2160.
        text += "2008.01.02,10:00,1.1,1.3,1.0," + rt::FormatFixed(1.2 + 0.001 * i, 4) + ",100\r\n";
    }
    return text;
}

class Load : public WindowTest {
protected:
    Load()
    {
        // Every long series the window hands to its chart lands here, so a test can compare what
        // was drawn with the loaded series.
        w.OnLongSeriesChanged = [this](const std::vector<double>& prices) { chart = prices; };
    }
    // Writes `text` as `name` and loads it through the Load picture.
    void LoadFile(const std::string& name, const std::string& text)
    {
        // Binary mode keeps Csv's CRLF line ends as written, and the temporary stream closes at
        // the end of this statement, before the click reads the file.
        std::ofstream(folder.File(name), std::ios::binary) << text;
        // The queued path is the answer the file dialog gets when the click opens it.
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(name)));
        QTest::mouseClick(w.LoadImage, Qt::LeftButton);
    }
    QStringList Row(int first) const
    {
        QStringList row;
        for (int k = first; k < first + 10; ++k) {
            // Edits first to first + 9 in order: Row(1) is the short-term row and Row(11) the
            // long-term one.
            row << w.Edit(k)->text();
        }
        return row;
    }
    // Everything a failed load must leave as it was.
    struct Snapshot {
        QStringList shortRow, longRow;
        std::vector<double> list, loaded, chart;
        bool notCalculated, noData;
        int mode;
        QString caption;
        // Memberwise equality lets one comparison cover every field.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const
    {
        return {Row(1),
                Row(11),
                w.Model.LongPriceList(),
                w.Model.LongLoadedSeries.values(),
                chart,
                w.Model.NotCalculated(),
                w.Model.LongTermNoData,
                w.ComboBox1->currentIndex(),
                w.windowTitle()};
    }

    // Built from the base fixture's dialogs and folder, which exist before this member; the
    // constructor body then hooks the chart handler.
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    std::vector<double> chart;
};

TEST_F(Load, ACsvFileFillsBothRowsAndTheLongTermSeries)
{
    LoadFile("prices.csv", Csv(500));
    EXPECT_EQ(w.windowTitle(), "Calculate - prices.csv");
    EXPECT_EQ(w.ComboBox1->currentText(), "From File");
    // Choosing From File moves the source combo box; the manual position, (304, 112), is checked
    // further down.
    EXPECT_EQ(w.ComboBox1->pos(), QPoint(432, 139));
    EXPECT_FALSE(w.Label3->isHidden());
    EXPECT_TRUE(w.Edit(11)->isHidden());
    EXPECT_TRUE(w.LongTermAddEdit->isHidden());
    // The rows hold the newest ten of 500 bars, oldest first: Edit(1) is bar 490 at 1.6900 and
    // Edit(10) bar 499 at 1.6990.
    EXPECT_EQ(w.Edit(1)->text(), "1.6900");
    EXPECT_EQ(w.Edit(10)->text(), "1.6990");
    EXPECT_EQ(Row(11), Row(1));
    // The long term keeps the newest fifty, bars 450 to 499, so its list starts at 1.2 + 0.450 =
    // 1.65; the long series holds one value more than the loaded fifty.
    EXPECT_EQ(w.Model.LongPriceList().size(), 50u);
    EXPECT_DOUBLE_EQ(w.Model.LongPriceList().front(), 1.65);
    EXPECT_EQ(w.Model.LongLoadedSeries.size(), 50u);
    EXPECT_EQ(w.Model.LongInputs.size(), 50u);
    EXPECT_EQ(w.Model.LongSeries.size(), 51u);
    EXPECT_DOUBLE_EQ(w.Model.LongLoadedSeries[49], 1.699);
    EXPECT_EQ(chart, w.Model.LongLoadedSeries.values());
    EXPECT_FALSE(w.Model.LongTermNoData);
    EXPECT_TRUE(w.Model.NotCalculated());
    // The whole file stays behind the fifty, for a test of the signal over its history.
    ASSERT_EQ(w.Model.History().size(), 500u);
    EXPECT_DOUBLE_EQ(w.Model.History().front(), 1.2);
    EXPECT_DOUBLE_EQ(w.Model.History().back(), 1.699);

    // A second file replaces the first, and the caption names only it; the decimals shape the boxes.
    w.DecimalComboBox->setCurrentIndex(1);
    // Decimal index 1 prints two places, so bars 7 to 16 (1.207 to 1.216) show as 1.21 in Edit(1)
    // and 1.22 in Edit(10); with only ten bars, every long-term list shrinks to ten, or eleven for
    // the series.
    LoadFile("TEN.CSV", Csv(10, 7));
    EXPECT_EQ(w.windowTitle(), "Calculate - TEN.CSV");
    EXPECT_EQ(w.Edit(1)->text(), "1.21");
    EXPECT_EQ(w.Edit(10)->text(), "1.22");
    EXPECT_EQ(w.Model.LongLoadedSeries.size(), 10u);
    EXPECT_EQ(w.Model.LongSeries.size(), 11u);
    EXPECT_EQ(w.Model.LongPriceList().size(), 10u);

    // Back to manual: the long row shows the loaded prices again.
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(w.Edit(11)->isHidden());
    EXPECT_TRUE(w.Label3->isHidden());
    EXPECT_EQ(w.ComboBox1->pos(), QPoint(304, 112));
    // Edit(20), the last long-term box, shows the newest loaded price at the two decimals still
    // chosen.
    EXPECT_EQ(w.Edit(20)->text(), "1.22");
}

TEST_F(Load, FiveDecimalsAndTheColumnPrompt)
{
    w.DecimalComboBox->setCurrentIndex(4);
    std::string fiveFields;
    for (int i = 0; i < 12; ++i) {
        fiveFields += "2008.01.02,10:00,1.3,1.2," + std::string(i % 2 ? "1.4" : "1.45") + "\n";
    }
    dialogs.InputAnswers.push_back(QString());  // cancelled: the line's last field
    LoadFile("five.csv", fiveFields);
    ASSERT_EQ(dialogs.Of("input").size(), 1u) << "asked once, for the first line";
    // The prompt is the second recorded call, after the file choice, and it lists the first line's
    // fields numbered from zero.
    EXPECT_EQ(dialogs.Calls.at(1).caption, "Unusual price data loading");
    EXPECT_EQ(dialogs.Calls.at(1).text, "Please specify the colomn number with price data to load\n\n"
                                        "The file's first line:\n"
                                        "[0] 2008.01.02  [1] 10:00  [2] 1.3  [3] 1.2  [4] 1.45");
    // Decimal index 4 prints five places, so 1.4 shows as 1.40000.
    EXPECT_EQ(w.Edit(10)->text(), "1.40000");
    EXPECT_EQ(w.Edit(9)->text(), "1.45000");

    // Column 2 is the third field, 1.3 on every line, so the newest box now reads 1.30000.
    dialogs.InputAnswers.push_back("2");
    LoadFile("five.csv", fiveFields);
    EXPECT_EQ(w.Edit(10)->text(), "1.30000");
}

TEST_F(Load, AFailedLoadLeavesTheWindowAsItWas)
{
    LoadFile("good.csv", Csv(60));
    // Marking the window calculated puts false for NotCalculated() into the snapshot, so a failed
    // load that reset the flag would be caught.
    w.Model.MarkCalculated();
    const Snapshot before = Take();
    std::string badAmongTheLast = Csv(60);
    // Bar 55 of sixty lies among the newest ten, and here the bad price blocks the load; in the
    // gap test a bad bar 4 only trims the history.
    badAmongTheLast.replace(badAmongTheLast.rfind("1.2550"), 6, "1.2x50");
    const struct {
        std::string name;
        std::string text;
        const char* caption;
        QString message;
        QString answer;  // a column prompt's answer, when one is asked
    } cases[] = {
        {"bad.csv", badAmongTheLast, "Corvatek", "'1.2x50' is not a valid floating point value", {}},
        {"few.csv", Csv(3), "Information", "The file holds only 3 prices; at least 10 are needed.", {}},
        {"none.xml",
         "<Workbook></Workbook>\n",
         "Corvatek",
         "none.xml holds no cells of the form <Data ss:Type=\"Number\" >number</Data>.",
         {}},
        {"prices.doc", Csv(20), "Information", "Unsupported file format!", {}},
        {"column.csv", "1,2\n", "Corvatek", "List index out of bounds (7)", "7"},
        {"column.txt", "a\nb\nc\nd\n1,2\n", "Corvatek", "'x' is not a valid integer value", "x"},
    };
    for (const auto& c : cases) {
        // Only the column cases queue an answer; a null QString marks the cases that are not
        // expected to prompt.
        if (!c.answer.isNull()) {
            dialogs.InputAnswers.push_back(c.answer);
        }
        // The expected caption and text are registered before the load, so the error dialog it
        // raises is matched against them.
        dialogs.ExpectMessage(c.caption, c.message);
        LoadFile(c.name, c.text);
        EXPECT_TRUE(Take() == before) << c.name;
        // The combo box keeps its From File position, the mode the window was in before each
        // failed load.
        EXPECT_EQ(w.ComboBox1->pos(), QPoint(432, 139)) << c.name;
    }
    // A file that is gone by the time it is read.
    for (const char* gone : {"gone.csv", "gone.SAV"}) {
        // LoadFile is bypassed here because it would create the file; the path names nothing on
        // disk.
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(gone)));
        dialogs.ExpectMessage("Corvatek", "File not found");
        QTest::mouseClick(w.LoadImage, Qt::LeftButton);
        EXPECT_TRUE(Take() == before) << gone;
    }

    // From "Manual" the failed load returns to "Manual" with its layout.
    w.ComboBox1->setCurrentIndex(0);
    dialogs.ExpectMessage("Information", "The file holds only 3 prices; at least 10 are needed.");
    // Three prices fail the ten-price minimum, which forces the failure path, this time from
    // Manual.
    LoadFile("few.csv", Csv(3));
    EXPECT_EQ(w.ComboBox1->currentText(), "Manual");
    EXPECT_FALSE(w.Edit(11)->isHidden());
    EXPECT_TRUE(w.Label3->isHidden());
    EXPECT_EQ(w.ComboBox1->pos(), QPoint(304, 112));
}

TEST_F(Load, CalculateRunsOnTheLoadedSeries)
{
    // A fixed seed keeps the calculation repeatable, so the signals can be checked exactly.
    w.SetSeedSource(rt::Random::FixedSeed(3));
    LoadFile("prices.csv", Csv(80));
    w.CalculateButtonClick();
    // Of eighty bars the newest fifty are bars 30 to 79, so the long series starts at 1.2 + 0.030
    // = 1.23 and calculating keeps its length.
    EXPECT_EQ(w.Model.LongLoadedSeries.size(), 50u);
    EXPECT_EQ(w.Model.LongSeries.size(), 51u);
    EXPECT_DOUBLE_EQ(w.Model.LongSeries[0], 1.23);
    EXPECT_EQ(w.Model.ShortSignal, 0);
    EXPECT_EQ(w.Model.LongSignal, 0);
    EXPECT_FALSE(w.PaintBox2->isHidden());
    EXPECT_FALSE(w.Model.NotCalculated());
}

TEST_F(Load, TheHistoryIsTheLastLoadedFilesAndClearDropsIt)
{
    std::string text = Csv(120);
    // Bar 4 cannot be read, so the history keeps bars 5 to 119: 115 prices, starting at 1.205.
    text.replace(text.find("1.2040"), 6, "1.2o40");  // unreadable: the history starts after it
    LoadFile("gap.csv", text);
    ASSERT_EQ(w.Model.History().size(), 115u);
    EXPECT_DOUBLE_EQ(w.Model.History().front(), 1.205);
    // A later file replaces the history outright, with thirty prices for Csv(30).
    LoadFile("short.csv", Csv(30));
    EXPECT_EQ(w.Model.History().size(), 30u);
    w.ClearButtonClick();
    EXPECT_TRUE(w.Model.History().empty());
}

TEST_F(Load, AFileThatRunsNewestFirstGivesItsTopLinesAsTheNewestAndSaysSo)
{
    std::string backwards = "Date,Time,Open,High,Low,Close,Volume\n";
    // Sixteen lines sit below a header, from hour 23 down to hour 8, each closing at 1.2 + 0.001 x
    // hour.
    for (int hour = 23; hour >= 8; --hour) {
        backwards +=
            "2024.03.01," + std::to_string(hour) + ":00,1,1,1," + std::to_string(1.2000 + 0.001 * hour) + ",9\n";
    }
    LoadFile("backwards.csv", backwards);
    // The top line is the newest: Edit(10) gets hour 23 at 1.2230, and Edit(1) gets hour 14, the
    // tenth line from the top.
    EXPECT_EQ(w.Edit(10)->text(), "1.2230");
    EXPECT_EQ(w.Edit(1)->text(), "1.2140");
    EXPECT_EQ(w.NewestFirstLabel->text(), "The file ran newest first: its top lines are the newest prices.");
    EXPECT_FALSE(w.NewestFirstLabel->isHidden());
    // A file in forward order hides the note again.
    LoadFile("forwards.csv", Csv(20));
    EXPECT_TRUE(w.NewestFirstLabel->isHidden());
    LoadFile("backwards.csv", backwards);
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(w.NewestFirstLabel->isHidden()) << "goes with the banner";
}

}  // namespace
