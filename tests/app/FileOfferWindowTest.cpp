#include "WindowTest.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

namespace {

// An hourly MetaTrader export of 60 bars with three-decimal closes (105.581, 105.596, ...).
std::string HourlyThreeDecimals(bool newestFirst = false)
{
    std::vector<std::string> lines;
    for (int bar = 0; bar < 60; ++bar) {
        const int day = 2 + bar / 24;
        const int hour = bar % 24;
        lines.push_back("2022.09.0" + std::to_string(day) + "," + (hour < 10 ? "0" : "") + std::to_string(hour) +
                        ":00,105.5,105.6,105.4," + rt::FormatFixed(105.581 + 0.015 * bar, 3) + ",64\r\n");
    }
    if (newestFirst) {
        std::reverse(lines.begin(), lines.end());
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

class FileOffer : public WindowTest {
protected:
    void Load(TfrmNeuralNetExtend& window, const std::string& name, const std::string& text)
    {
        std::ofstream(folder.File(name), std::ios::binary) << text;
        dialogs.FileAnswers.push_back(QString::fromStdString(folder.File(name)));
        QTest::mouseClick(window.LoadImage, Qt::LeftButton);
    }
    bool Offered() const { return w.FileOfferButton->isVisibleTo(&w) && w.FileOfferLabel->isVisibleTo(&w); }

    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
};

TEST_F(FileOffer, IsOfferedNotAppliedAndOneClickAppliesItAsTheListsWould)
{
    Load(w, "CADJPY60.csv", HourlyThreeDecimals());
    ASSERT_TRUE(Offered());
    EXPECT_EQ(w.FileOfferLabel->text(), "This file has 3 decimals and 1-hour bars:");
    EXPECT_EQ(w.FileOfferButton->text(), "Use them");
    EXPECT_EQ(w.FileOfferButton->accessibleName(), "Use 3 decimals and the time frame 1 Hour");
    // Nothing changed unasked: the lists, the rows' decimals and the settings file.
    EXPECT_EQ(w.TimeFrameComboBox->currentText(), "15 Min");
    EXPECT_EQ(w.DecimalComboBox->currentText(), "4");
    EXPECT_EQ(w.Edit(10)->text(), "106.4660");
    EXPECT_FALSE(folder.Exists("SYS"));

    // A second window, whose user chooses the same in the lists by hand, in a folder of its own.
    TempFolder byHandFolder;
    TfrmNeuralNetExtend byHand{dialogs, byHandFolder.Paths()};
    byHand.TimeFrameComboBox->setCurrentIndex(3);
    byHand.DecimalComboBox->setCurrentIndex(2);

    // From the keyboard: Tab from the mode list reaches the offer, Space takes it.
    w.show();
    QApplication::setActiveWindow(&w);
    w.ComboBox1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.FileOfferButton));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(Offered());
    EXPECT_EQ(w.TimeFrameComboBox->currentText(), "1 Hour");
    EXPECT_EQ(w.DecimalComboBox->currentText(), "3");
    EXPECT_EQ(w.Model.Decimals, 3);
    EXPECT_EQ(w.Model.PipDivisor, 1000);
    EXPECT_EQ(w.StopLossEdit->text(), byHand.StopLossEdit->text());
    EXPECT_EQ(w.TakeProfitEdit->text(), byHand.TakeProfitEdit->text());
    EXPECT_EQ(folder.Read("SYS"), byHandFolder.Read("SYS"));
    // The rows still showed the file's prices: they show them as the file writes them.
    EXPECT_EQ(w.Edit(10)->text(), "106.466");
    EXPECT_EQ(w.Edit(20)->text(), "106.466");
    EXPECT_TRUE(w.Model.NotCalculated());
}

TEST_F(FileOffer, GoesWhenTheWindowAgreesOrTheFileGoes)
{
    Load(w, "CADJPY60.csv", HourlyThreeDecimals());
    ASSERT_TRUE(Offered());
    w.DecimalComboBox->setCurrentIndex(2);
    EXPECT_TRUE(Offered());
    EXPECT_EQ(w.FileOfferLabel->text(), "This file has 1-hour bars:");
    w.TimeFrameComboBox->setCurrentIndex(3);
    EXPECT_FALSE(Offered()) << "chosen by hand";

    w.TimeFrameComboBox->setCurrentIndex(1);
    ASSERT_TRUE(Offered());
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(Offered()) << "no banner in Manual mode";

    Load(w, "CADJPY60.csv", HourlyThreeDecimals());
    ASSERT_TRUE(Offered());
    w.ClearButtonClick();
    EXPECT_FALSE(Offered());

    // A file that runs newest first says so below the offer.
    Load(w, "backwards.csv", HourlyThreeDecimals(true));
    ASSERT_TRUE(Offered());
    EXPECT_TRUE(w.NewestFirstLabel->isVisibleTo(&w));
    EXPECT_FALSE(w.NewestFirstLabel->geometry().intersects(w.FileOfferLabel->geometry()));
    EXPECT_FALSE(w.NewestFirstLabel->geometry().intersects(w.FileOfferButton->geometry()));

    // A file without dates, written as the window shows prices, offers nothing.
    std::string plain;
    for (int k = 0; k < 20; ++k) {
        plain += "a,b,c,d,e," + rt::FormatFixed(1.2 + 0.001 * k, 3) + "\n";
    }
    Load(w, "plain.csv", plain);
    EXPECT_FALSE(Offered());
}

}  // namespace
