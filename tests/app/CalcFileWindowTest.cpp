/*
 * Tests saving and loading of the calculation window's files. A calculated window that is written
 * and read back must give the same texts, signals and pictures without recomputing, while damaged,
 * foreign or oversized files and failed saves leave the window as it was. Save and Load queue a
 * file name for the scripted file dialog and then click the window's picture, so each call uses up
 * one answer. WriteCalcFile builds files with the program's own writer so that a test can change
 * one field at a time, and Texts captures every price and result the window shows for
 * before-and-after comparisons.
 */
#include "WindowTest.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/TextFile.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <functional>
#include <random>

namespace {

class CalcFileWindow : public WindowTest {
protected:
    void Fill(TfrmNeuralNetExtend& w, int first, double start, double step)
    {
        // The fixed seed makes a later calculation repeatable; ten prices then go into edits
        // first..first+9 with four decimals, so start 1.33 and step 0.001 give 1.3300 up to
        // 1.3390.
        w.SetSeedSource(rt::Random::FixedSeed(21));
        for (int k = 0; k < 10; ++k) {
            w.Edit(first + k)->setText(QString::number(start + step * k, 'f', 4));
        }
    }
    void Save(TfrmNeuralNetExtend& w, const std::string& name)
    {
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(name)));
        QTest::mouseClick(w.SaveImage, Qt::LeftButton);
    }
    void Load(TfrmNeuralNetExtend& w, const std::string& name)
    {
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(name)));
        QTest::mouseClick(w.LoadImage, Qt::LeftButton);
    }
    // A file as the program writes it, of a default record with `edit` applied.
    void WriteCalcFile(const std::string& name, const std::function<void(calc::TCalcFileRecord&)>& edit)
    {
        calc::TCalcFileRecord record;
        edit(record);
        // Written in binary so the line endings of the generated text reach the file unchanged.
        std::ofstream(folder.File(name), std::ios::binary) << calc::CalcFileText(record);
    }
    static QStringList Texts(const TfrmNeuralNetExtend& w)
    {
        // The twenty price edits in order, then the six result texts and the two labels.
        QStringList texts;
        for (int k = 1; k <= 20; ++k) {
            texts << w.Edit(k)->text();
        }
        for (const QWidget* box : std::initializer_list<const QWidget*>{
                 w.StopLossShortStaticText, w.TakeProfitShortStaticText, w.PredictedPriceShortStaticText,
                 w.StopLossLongStaticText, w.TakeProfitLongStaticText, w.PredictedPriceLongStaticText, w.Label1,
                 w.Label2}) {
            texts << box->property("text").toString();
        }
        return texts;
    }
};

TEST_F(CalcFileWindow, ACalculatedWindowComesBackWithItsResultsAndNothingIsRecomputed)
{
    TfrmNeuralNetExtend saved{dialogs, folder.Paths()};
    Fill(saved, 1, 1.3300, 0.0010);
    Fill(saved, 11, 1.3400, -0.0010);
    saved.ShortTermAddEdit->setText("1.3399");
    saved.CalculateButtonClick();
    Save(saved, "calc.SAV");
    EXPECT_EQ(saved.windowTitle(), "Calculate - calc.SAV");
    EXPECT_FALSE(saved.Model.NotCalculated()) << "saving does not change it";
    const std::string text = folder.Read("calc.SAV");
    // Eleven values in the second signal list, the last keyed SumSignal_210, and none past it.
    EXPECT_NE(text.find("SumSignal_2_Count=11\r\n"), std::string::npos);
    EXPECT_NE(text.find("SumSignal_210="), std::string::npos);
    EXPECT_EQ(text.find("SumSignal_211="), std::string::npos);

    TfrmNeuralNetExtend loaded{dialogs, folder.Paths()};
    // The same seed as the saved window, so the loaded numbers below can be compared with the
    // saved ones.
    loaded.SetSeedSource(rt::Random::FixedSeed(21));
    Load(loaded, "calc.SAV");
    EXPECT_EQ(loaded.windowTitle(), "Calculate - calc.SAV");
    EXPECT_EQ(loaded.ComboBox1->currentText(), "From File");
    EXPECT_EQ(Texts(loaded), Texts(saved));
    EXPECT_EQ(loaded.ShortTermAddEdit->text(), "1.3399");
    EXPECT_EQ(loaded.Model.ShortSignal, saved.Model.ShortSignal);
    EXPECT_EQ(loaded.Model.LongSignal, saved.Model.LongSignal);
    for (const auto& [a, b] : {std::pair{loaded.Model.ShortSeries, saved.Model.ShortSeries},
                               {loaded.Model.LongSeries, saved.Model.LongSeries}}) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i], b[i], 1e-14) << "15 significant digits";
        }
    }
    EXPECT_EQ(loaded.Model.LongPriceList().size(), 10u);
    for (QWidget* shown :
         std::initializer_list<QWidget*>{loaded.PaintBox1, loaded.PaintBox2, loaded.Image30, loaded.Image31,
                                         loaded.Image4, loaded.Image5, loaded.Image20, loaded.Image21}) {
        EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
    }
    // The grabbed pixels of charts and pictures must match the saved window's exactly.
    for (const auto& [a, b] : {std::pair<QWidget*, QWidget*>{loaded.PaintBox1, saved.PaintBox1},
                               {loaded.PaintBox2, saved.PaintBox2},
                               {loaded.Image4, saved.Image4},
                               {loaded.Image21, saved.Image21}}) {
        EXPECT_EQ(a->grab().toImage(), b->grab().toImage())
            << "the same pictures and charts: " << a->objectName().toStdString();
    }
    // Calculating again only shows a message, because the loaded model counts as calculated;
    // editing any price then clears that state.
    dialogs.ExpectMessage("Information", "Signal was allready calculated for this data");
    loaded.CalculateButtonClick();
    loaded.Edit(3)->setText("1.3333");
    EXPECT_TRUE(loaded.Model.NotCalculated());

    // Saving again to the same name leaves only the new content.
    Fill(saved, 11, 1.2, 0.001);
    // Edit 15 is the fifth edit of the second row and is written as an empty Val_2_05; the changed
    // prices also write NotCalculated=1.
    saved.Edit(15)->clear();
    Save(saved, "calc.SAV");
    const std::string second = folder.Read("calc.SAV");
    EXPECT_NE(second.find("Val_2_05=\r\n"), std::string::npos);
    EXPECT_NE(second.find("LongTermNoData=1\r\n"), std::string::npos);
    EXPECT_NE(second.find("NotCalculated=1\r\n"), std::string::npos);
}

TEST_F(CalcFileWindow, LoadingTakesTheTimeFrameWithThisMachinesSettings)
{
    // Settings for time frame 3 that must replace the values the window would otherwise show.
    WriteSettings("[Main]\r\nStopLoss3=77\r\nTakeProfit3=88\r\n");
    WriteCalcFile("hour.SAV", [](calc::TCalcFileRecord& r) {
        r.ShortPrices[0] = "1.5";
        r.TimeFrame = 3;
        r.Market = 2;
        r.ShortSignal = 0;
    });
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    Load(w, "hour.SAV");
    EXPECT_EQ(w.TimeFrameComboBox->currentText(), "1 Hour");
    EXPECT_EQ(w.StopLossEdit->text(), "77");
    EXPECT_EQ(w.TakeProfitEdit->text(), "88");
    EXPECT_TRUE(w.CurrencyComboBox->isHidden()) << "market 2 hides the currency";
    EXPECT_EQ(w.Edit(1)->text(), "1.5");
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_TRUE(w.PaintBox1->isHidden()) << "a file saved before calculating shows no results";
    EXPECT_TRUE(w.Image4->isHidden());
}

TEST_F(CalcFileWindow, ListIndexesTheListsDoNotHaveLeaveThemAsTheyAre)
{
    WriteCalcFile("foreign.SAV", [](calc::TCalcFileRecord& r) {
        r.ShortPrices[0] = "1.5";
        // Indexes outside every list: time frame 99, market -1 and currency 99.
        r.TimeFrame = 99;
        r.Market = -1;
        r.Currency = 99;
    });
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    const QString timeFrame = w.TimeFrameComboBox->currentText();
    const QString market = w.MarketComboBox->currentText();
    const QString currency = w.CurrencyComboBox->currentText();
    Load(w, "foreign.SAV");
    EXPECT_EQ(w.TimeFrameComboBox->currentText(), timeFrame);
    EXPECT_EQ(w.MarketComboBox->currentText(), market);
    EXPECT_EQ(w.CurrencyComboBox->currentText(), currency);
    EXPECT_EQ(w.StopLossEdit->text(), "30") << "the stop loss of the time frame still shown";
    EXPECT_EQ(w.Edit(1)->text(), "1.5");
}

// Random bytes, a file cut short and one far too large are refused with the file's name, and the
// window keeps its prices, results, mode and caption.
TEST_F(CalcFileWindow, FilesThatAreNotWholeCalculationFilesChangeNothing)
{
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    Fill(w, 1, 1.3300, 0.0010);
    Fill(w, 11, 1.3400, -0.0010);
    w.CalculateButtonClick();
    Save(w, "good.SAV");
    const std::string good = folder.Read("good.SAV");
    std::mt19937 random(7);
    // 3000 pseudo-random bytes from a fixed seed, so each run tests the same file.
    std::string bytes(3000, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    // The cut file keeps only the text before the TimeFrame= key of a good file; the huge file
    // appends 50 << 20 = 52428800 semicolons to a good one.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"binary.SAV", bytes, "binary.SAV is not a calculation file."},
        {"cut.SAV", good.substr(0, good.find("TimeFrame=")), "cut.SAV is damaged."},
        {"huge.SAV", good + std::string(50 << 20, ';'), "huge.SAV is too large to be a calculation file."},
    };
    for (const auto& c : cases) {
        std::ofstream(folder.File(c.name), std::ios::binary) << c.text;
        const QStringList before = Texts(w);
        const QString caption = w.windowTitle();
        const int mode = w.ComboBox1->currentIndex();
        const int timeFrame = w.TimeFrameComboBox->currentIndex();
        dialogs.ExpectMessage("Corvatek", c.message);
        Load(w, c.name);
        EXPECT_EQ(Texts(w), before) << c.name;
        EXPECT_EQ(w.windowTitle(), caption) << c.name;
        EXPECT_EQ(w.ComboBox1->currentIndex(), mode) << c.name;
        EXPECT_EQ(w.TimeFrameComboBox->currentIndex(), timeFrame) << c.name;
        // The window stays calculated and its results stay shown after each refused file.
        EXPECT_FALSE(w.Model.NotCalculated()) << c.name;
        EXPECT_FALSE(w.PaintBox1->isHidden()) << c.name;
    }
}

TEST_F(CalcFileWindow, SavingNeedsARowAndAFailedSaveLosesNothing)
{
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    dialogs.ExpectMessage("Save information", "Please input or load the data before saving file");
    // With no prices at all, saving shows only the message.
    QTest::mouseClick(w.SaveImage, Qt::LeftButton);

    Fill(w, 1, 1.3300, 0.0010);
    dialogs.FileAnswers.push_back("");  // cancelled
    QTest::mouseClick(w.SaveImage, Qt::LeftButton);
    EXPECT_EQ(w.windowTitle(), "Calculate");

    std::ofstream(folder.File("old.SAV"), std::ios::binary) << "[Main]\r\nVal_1_01=9\r\n";
    const std::string path = folder.File("old.SAV");
    dialogs.ExpectMessage("Corvatek", QString::fromStdString("Unable to write to " + path));
    // The folder is read-only only while the save runs; the old file must keep its content and the
    // caption must not take the new name.
    WithReadOnlyFolder(folder.Path(), [&] { Save(w, "old.SAV"); });
    EXPECT_EQ(folder.Read("old.SAV"), "[Main]\r\nVal_1_01=9\r\n");
    EXPECT_EQ(w.windowTitle(), "Calculate");
}

TEST_F(CalcFileWindow, AnImportOfFiveHundredPricesSavesFiftyOneLongTermValues)
{
    std::string csv;
    for (int i = 0; i < 500; ++i) {
        // Each row's sixth field climbs by 0.0001 from 1.2 over 500 rows.
        csv += "2008.01.02,10:00,1,1,1," + std::to_string(1.2 + 0.0001 * i) + ",100\r\n";
    }
    std::ofstream(folder.File("prices.csv"), std::ios::binary) << csv;
    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
    Load(w, "prices.csv");
    Save(w, "import.SAV");
    const std::string text = folder.Read("import.SAV");
    // Importing 500 prices gives fifty-one long-term values, keyed SumSignal_20 up to
    // SumSignal_250.
    EXPECT_NE(text.find("SumSignal_2_Count=51\r\n"), std::string::npos);
    EXPECT_NE(text.find("SumSignal_250="), std::string::npos);
}

TEST_F(CalcFileWindow, ClosingACalculatedWindowOffersToSave)
{
    const auto calculated = [this] {
        // Deleted on close, so each window frees itself; MarkCalculated sets the state a Calculate
        // would leave, without running one.
        auto* w = new TfrmNeuralNetExtend(dialogs, folder.Paths());
        w->setAttribute(Qt::WA_DeleteOnClose);
        Fill(*w, 1, 1.3300, 0.0010);
        w->Model.MarkCalculated();  // as after a Calculate
        return w;
    };
    // Yes saves.
    dialogs.ExpectMessage("Information", "Do you want yo save data?", ui::MsgResult::Yes);
    dialogs.FileAnswers.push_back(QString::fromStdString(folder.File("closed.SAV")));
    EXPECT_TRUE(calculated()->close());
    EXPECT_TRUE(folder.Exists("closed.SAV"));
    // Yes, then a cancelled save dialog, still closes; so does No, without saving.
    dialogs.ExpectMessage("Information", "Do you want yo save data?", ui::MsgResult::Yes);
    dialogs.FileAnswers.push_back("");
    EXPECT_TRUE(calculated()->close());
    dialogs.ExpectMessage("Information", "Do you want yo save data?", ui::MsgResult::No);
    EXPECT_TRUE(calculated()->close());
    // Only the two Yes answers opened the save dialog.
    EXPECT_EQ(dialogs.Of("save").size(), 2u);
    // Prices changed since the calculation: no question.
    TfrmNeuralNetExtend* changed = calculated();
    // Editing a price after MarkCalculated clears the state that makes closing ask the question.
    changed->Edit(1)->setText("1.1");
    EXPECT_TRUE(changed->close());
}

}  // namespace
