/*
 * Checks that a price far from its row's neighbours is marked in its box while it is typed, and
 * that Calculate asks before using it. The fixture fills both rows with the same ten closes and
 * fixes the random seed. A box counts as marked only when it has both a tooltip and a style sheet.
 * Calculation is judged by the SignalData_ files it leaves in the folder.
 */
#include "WindowTest.h"
#include "calc/window/TfrmNeuralNetExtend.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

const char* const kRow[] = {"1.3301", "1.3312", "1.3318", "1.3329", "1.3333",
                            "1.3341", "1.3347", "1.3352", "1.3355", "1.3358"};

class FarPrice : public WindowTest {
protected:
    FarPrice()
    {
        // A fixed seed keeps the calculation reproducible once Yes is given.
        w.SetSeedSource(rt::Random::FixedSeed(2026));
        for (int k = 1; k <= 20; ++k) {
            // Edit11 to Edit20 repeat the row, so (k − 1) % 10 maps Edit k to the same close as
            // Edit k − 10.
            w.Edit(k)->setText(kRow[(k - 1) % 10]);
        }
    }
    bool Marked(int box) const { return !w.Edit(box)->toolTip().isEmpty() && !w.Edit(box)->styleSheet().isEmpty(); }
    int SignalLogs() const
    {
        return static_cast<int>(QDir(QString::fromStdString(folder.Path())).entryList({"SignalData_*"}).size());
    }

    TfrmNeuralNetExtend w{dialogs, folder.Paths()};
};

TEST_F(FarPrice, IsMarkedInItsBoxAsItIsTyped)
{
    EXPECT_FALSE(Marked(10));
    // 13358 is 1.3358 without its point, about 10,000 times its neighbours.
    w.Edit(10)->setText("13358");
    ASSERT_TRUE(Marked(10));
    EXPECT_TRUE(w.Edit(10)->toolTip().startsWith("13358 is about 10,000 times its neighbours"))
        << w.Edit(10)->toolTip().toStdString();
    EXPECT_TRUE(w.Edit(10)->accessibleDescription().contains("10,000 times"));
    EXPECT_FALSE(Marked(9)) << "its neighbours are not";
    EXPECT_FALSE(Marked(20)) << "nor the other row";
    w.Edit(10)->setText("1.3358");
    EXPECT_FALSE(Marked(10));
    EXPECT_EQ(w.Edit(10)->accessibleDescription(), "The current price");
}

TEST_F(FarPrice, CalculateAsksAndOnlyYesCalculates)
{
    w.Edit(10)->setText("13358");
    const QString text = "13358 is about 10,000 times its neighbours (short-term price 10).\n\n"
                         "A typo? Calculate with this price all the same?";
    // The first answer is No: nothing may be calculated, shown, saved or logged.
    dialogs.ExpectMessage("Price far from its neighbours", text, ui::MsgResult::No);
    w.CalculateButtonClick();
    EXPECT_EQ(dialogs.PendingMessages(), 0u);
    EXPECT_EQ(dialogs.Of("message").back().buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.Of("message").back().icon, ui::MsgIcon::Warning);
    EXPECT_TRUE(w.Model.NotCalculated());
    EXPECT_TRUE(w.Image4->isHidden());
    EXPECT_TRUE(w.Label1->text().isEmpty());
    EXPECT_FALSE(folder.Exists("SYS")) << "a cancelled Calculate stores no options";
    EXPECT_EQ(SignalLogs(), 0);
    EXPECT_EQ(w.Edit(10)->text(), "13358");

    dialogs.ExpectMessage("Price far from its neighbours", text, ui::MsgResult::Yes);
    w.CalculateButtonClick();
    EXPECT_FALSE(w.Model.NotCalculated());
    EXPECT_FALSE(w.Image4->isHidden());
    EXPECT_EQ(SignalLogs(), 1);
}

}  // namespace
