/*
 * Drives the support and resistance chart window through its build button, zoom and pan pictures,
 * period dialog and copy and save actions, with every dialog answered by a script. The window
 * shows the prices of the test's calculation window as Series1 and the three fitted lines as
 * Series2 to Series4. Each press of the build button asks for a stretch, fits it with BuildLines
 * and redraws the lines, or reports why it cannot. Expected fits the same stretch directly, so the
 * drawn endpoints can be compared with the library's result.
 */
#include "ChartWindowTest.h"
#include "analysis/window/TFrmSetLinesPeriod.h"
#include "analysis/window/TFrmSupportLines.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QImage>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The exact no-data text, including its CR LF line break.
const QString kNoData = "No data loaded. To build Support/Resistance levels you should first load\r\n"
                        "the price data into Vantrell using \"Load\" command from main menu";

class SupportLinesWindow : public ChartWindowTest {
protected:
    TFrmSupportLines& Window()
    {
        // Built on the first call and kept for the rest of the test, so every later call reaches
        // the same window and module.
        if (!window_) {
            window_ = std::make_unique<TFrmSupportLines>(dialogs, nullptr, Source());
        }
        return *window_;
    }
    // The next period dialog types `start` and `end` and closes with OK or Cancel.
    void AnswerPeriod(int start, int end, bool ok = true)
    {
        // Queued scripts run in order, one for each dialog shown; a script still queued afterwards
        // means its dialog never opened.
        dialogs.DialogScripts.push_back([start, end, ok](QDialog& dialog) {
            auto& period = dynamic_cast<TFrmSetLinesPeriod&>(dialog);
            period.SpinEdit1->setValue(start);
            period.SpinEdit2->setValue(end);
            (ok ? period.Button1 : period.Button2)->click();
        });
    }
    // The three lines as (start, value) and (end, value) pairs.
    std::vector<std::vector<QPointF>> Lines()
    {
        // Series2, Series3 and Series4 hold trend, support and resistance, the same order Expected
        // uses.
        return {Points(Window().Series2), Points(Window().Series3), Points(Window().Series4)};
    }
    std::vector<std::vector<QPointF>> Expected(const std::vector<double>& prices, int start, int end)
    {
        analysis::TLinesModule module;
        module.StartPeriod = start;
        module.EndPeriod = end;
        // A fresh module for each call, so earlier fits by the window cannot affect the expected
        // endpoints.
        const analysis::TLinesFit fit = analysis::BuildLines(module, prices);
        std::vector<std::vector<QPointF>> lines;
        for (const analysis::TLineSegment* s : {&fit.Trend, &fit.Support, &fit.Resistance}) {
            lines.push_back({{s->From.X, s->From.Y}, {s->To.X, s->To.Y}});
        }
        return lines;
    }

    std::unique_ptr<TFrmSupportLines> window_;
};

TEST_F(SupportLinesWindow, LooksAsDescribed)
{
    TFrmSupportLines& w = Window();
    EXPECT_EQ(w.objectName(), "FrmSupportLines");
    EXPECT_EQ(w.windowTitle(), "Support & Resistance Levels");
    EXPECT_EQ(w.size(), QSize(870, 593));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed border";
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    const struct {
        const char* name;
        const char* hint;
        QRect place;
    } pictures[] = {
        {"BuildImage", "Build lines", {16, 8, 89, 33}},   {"ZoomInImage", "Zoom In", {120, 8, 25, 33}},
        {"ZoomOutImage", "Zoom Out", {154, 8, 25, 33}},   {"OriginalZoomImage", "Original zoom", {190, 8, 25, 33}},
        {"MoveUpImage", "Move up", {233, 8, 30, 33}},     {"MoveDownImage", "Move down", {265, 8, 30, 33}},
        {"MoveLeftImage", "Move left", {299, 8, 30, 33}}, {"MoveRightImage", "Move right", {333, 8, 30, 33}},
        {"ExitImage", "Close", {388, 8, 30, 33}},
    };
    // Each picture button is checked for its tooltip, its geometry in window coordinates and the
    // pointing-hand cursor.
    for (const auto& p : pictures) {
        auto* picture = Child<ui::PictureButton>(&w, p.name);
        EXPECT_EQ(picture->toolTip(), p.hint) << p.name;
        EXPECT_EQ(picture->geometry(), p.place) << p.name;
        EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor) << p.name;
    }
    EXPECT_EQ(w.Image4->parentWidget(), w.Chart1) << "the help picture lies inside the chart";
    EXPECT_EQ(w.Image4->geometry(), QRect(753, 129, 40, 18));
    EXPECT_EQ(w.Image4->toolTip(), "Help");
    EXPECT_EQ(w.Chart1->geometry(), QRect(0, 50, 870, 543));

    const struct {
        const char* name;
        const char* title;
        QColor colour;
    } series[] = {{"Series1", "Price", QColor(0, 0, 255)},
                  {"Series2", "Trend Line", QColor(0, 128, 0)},
                  {"Series3", "Support Level", QColor(255, 0, 0)},
                  {"Series4", "Resistance Level", QColor(128, 0, 255)}};
    // The order of the chart's series is checked as well: price first, then trend, support and
    // resistance.
    const QList<QAbstractSeries*> inOrder = w.Chart()->series();
    ASSERT_EQ(inOrder.size(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* line = qobject_cast<QLineSeries*>(inOrder[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->objectName(), series[i].name);
        EXPECT_EQ(line->name(), series[i].title);
        EXPECT_EQ(line->color(), series[i].colour) << series[i].name;
        EXPECT_EQ(line->pen().width(), 3);
        EXPECT_FALSE(line->pointsVisible());
    }
    EXPECT_TRUE(w.Chart()->legend()->isVisible());
    EXPECT_TRUE(w.Chart()->title().isEmpty());
    EXPECT_EQ(w.LeftAxisValueFormat(), "0.0000");
}

TEST_F(SupportLinesWindow, RefillSeries1PutsThePricesAtPositionsFromZero)
{
    // Each call replaces the points rather than appending to them: three points, then one.
    Window().RefillSeries1({1.5, 1.6, 1.4});
    EXPECT_EQ(Points(Window().Series1), (std::vector<QPointF>{{0, 1.5}, {1, 1.6}, {2, 1.4}}));
    Window().RefillSeries1({2.0});
    EXPECT_EQ(Points(Window().Series1), (std::vector<QPointF>{{0, 2.0}}));
}

TEST_F(SupportLinesWindow, BuildWithoutACalculationWindowOnlySaysSo)
{
    Window().RefillSeries1(Ten());
    // The message is queued before the click; no period dialog may open, the lines stay empty, and
    // the ten prices already shown remain.
    dialogs.ExpectMessage("Error", "Open a calculation window with prices first.");
    Click(Window().BuildImage);
    EXPECT_TRUE(dialogs.Of("dialog").empty());
    EXPECT_EQ(dialogs.Of("message").front().icon, ui::MsgIcon::Error);
    EXPECT_TRUE(Window().Series2->points().isEmpty());
    EXPECT_EQ(Window().Series1->count(), 10);
}

TEST_F(SupportLinesWindow, NoDataSetsTheAxisFormatFirstAndShowsNoDialog)
{
    // Empty prices with two decimals: the axis format follows the decimals before the no-data
    // message stops the build.
    OpenCalculation({}, 2, true);
    dialogs.ExpectMessage("Error", kNoData);
    Click(Window().BuildImage);
    EXPECT_EQ(Window().LeftAxisValueFormat(), "0.00");
    EXPECT_EQ(Window().LeftAxis()->labelFormat(), "%.2f");
    EXPECT_TRUE(dialogs.Of("dialog").empty());
    EXPECT_EQ(dialogs.Of("message").front().icon, ui::MsgIcon::Error);

    // Rebuilt on every press from the active window's decimals.
    OpenCalculation(Ten(), 5);
    // With data the period dialog opens, so an answer has to be queued for it.
    AnswerPeriod(0, 9);
    Click(Window().BuildImage);
    EXPECT_EQ(Window().LeftAxisValueFormat(), "0.00000");
    EXPECT_EQ(Window().LeftAxis()->labelFormat(), "%.5f");
}

TEST_F(SupportLinesWindow, OkFitsTheChosenStretchAndCancelRefitsThePreviousOne)
{
    const std::vector<double> prices = {1.3301, 1.3312, 1.3318, 1.3329, 1.3333, 1.3341, 1.3347, 1.3352, 1.3355, 1.3358};
    OpenCalculation(prices);
    // OK with 2..7 stores the stretch in the window's module.
    AnswerPeriod(2, 7);
    Click(Window().BuildImage);
    EXPECT_EQ(Window().Module.StartPeriod, 2);
    EXPECT_EQ(Window().Module.EndPeriod, 7);
    EXPECT_EQ(Lines(), Expected(prices, 2, 7));
    EXPECT_EQ(dialogs.Of("dialog").back().caption, "Set Calculation Period");

    // Other prices in the active window; Cancel keeps 2..7 but fits the new prices.
    const std::vector<double> later = {1.40, 1.38, 1.39, 1.35, 1.36, 1.33, 1.31, 1.32, 1.30, 1.29};
    OpenCalculation(later);
    // Cancel after typing 10..20 leaves the module at 2..7.
    AnswerPeriod(10, 20, false);
    Click(Window().BuildImage);
    EXPECT_EQ(Window().Module.StartPeriod, 2);
    EXPECT_EQ(Window().Module.EndPeriod, 7);
    EXPECT_EQ(Lines(), Expected(later, 2, 7));

    // The dialog is never reset: it shows what was typed before the Cancel.
    dialogs.DialogScripts.push_back([](QDialog& dialog) {
        auto& period = dynamic_cast<TFrmSetLinesPeriod&>(dialog);
        EXPECT_EQ(period.SpinEdit1->value(), 10);
        EXPECT_EQ(period.SpinEdit2->value(), 20);
        period.Button2->click();
    });
    Click(Window().BuildImage);
    // The empty queue shows that the third press did open the dialog.
    EXPECT_EQ(dialogs.DialogScripts.size(), 0u);
}

TEST_F(SupportLinesWindow, DefaultStretchDrawsTheLinesAcrossAllFiftyPositions)
{
    OpenCalculation(Ten());
    Window().RefillSeries1(Ten());
    // With ten prices, 0..49 also fits forty zero prices, and both ends of each line sit at
    // positions 0 and 49.
    AnswerPeriod(0, 49);
    Click(Window().BuildImage);
    for (const auto& line : Lines()) {
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0].x(), 0);
        EXPECT_EQ(line[1].x(), 49);
    }
    EXPECT_EQ(Window().BottomAxis()->max(), 49) << "the lines reach beyond the last price";
}

TEST_F(SupportLinesWindow, AStretchThatCannotBeFittedKeepsThePreviousLines)
{
    OpenCalculation(Ten());
    AnswerPeriod(1, 8);
    Click(Window().BuildImage);
    const auto before = Lines();
    // Snapshot of the module after the 1..8 fit, compared with the buffers after each failed
    // build.
    const analysis::TLinesModule module = Window().Module;
    const struct {
        int start, end;
        QString message;
    } cases[] = {
        {5, 5, "Invalid floating point operation"},
        {30, 30, "Invalid floating point operation"},
        {50, 49,
         "The calculation period 50..49 cannot be used: start and end must lie within 0..49, the start before the "
         "end."},
        {9, 3,
         "The calculation period 9..3 cannot be used: start and end must lie within 0..49, the start before the end."},
    };
    // 5..5 and 30..30 each cover one position, which gives the same 0 / 0 as in the library test;
    // 50..49 and 9..3 fail the range check. Each failure must show its message and keep the lines
    // and buffers of 1..8.
    for (const auto& c : cases) {
        AnswerPeriod(c.start, c.end);
        dialogs.ExpectMessage("Corvatek", c.message);
        Click(Window().BuildImage);
        EXPECT_EQ(Lines(), before) << c.start << ".." << c.end;
        EXPECT_EQ(Window().Module.TrendBuffer, module.TrendBuffer);
        EXPECT_EQ(Window().Module.PriceBuffer, module.PriceBuffer);
    }
}

TEST_F(SupportLinesWindow, ShowingClearsTheLinesAndKeepsThePricesOfAnOpenWindow)
{
    OpenCalculation(Ten());
    Window().RefillSeries1(Ten());
    AnswerPeriod(0, 9);
    Click(Window().BuildImage);
    ASSERT_EQ(Window().Series2->count(), 2);
    // Closed zoomed in and moved far from every line, so that none is drawn: showing restores the
    // zoom, and the cleared lines stay away.
    Click(Window().ZoomInImage);
    // One zoom in and forty presses of Move up leave no part of any line in view, so the line
    // series, which hold only what is drawn, become empty.
    for (int n = 0; n < 40; ++n) {
        Click(Window().MoveUpImage);
    }
    ASSERT_EQ(Window().Series2->count(), 0) << "nothing of the lines in view";
    Window().FormShow();
    EXPECT_EQ(Window().Series2->count(), 0);
    EXPECT_EQ(Window().Series3->count(), 0);
    EXPECT_EQ(Window().Series4->count(), 0);
    // The prices are refilled from the calculation window, which is still open.
    EXPECT_EQ(Window().Series1->count(), 10);

    // The calculation window was closed since: an empty chart.
    calc.reset();
    Window().FormShow();
    EXPECT_EQ(Window().Series1->count(), 0);
}

TEST_F(SupportLinesWindow, HelpPictureOpensItsBalloon)
{
    Click(Window().Image4);
    const auto balloons = dialogs.Of("balloon");
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].caption, "Help");
    EXPECT_EQ(balloons[0].text,
              "Here you can automatically calculate and build trend line, support and resistance levels, zoom and pan "
              "the graph.\r\nPress Build Graph Button and set the calculation period.");
    EXPECT_EQ(balloons[0].anchor, Window().Image4);
    // The balloon stays visible for 500000 milliseconds.
    EXPECT_EQ(balloons[0].visibleMs, 500000);
}

TEST_F(SupportLinesWindow, PeriodDialogAsDescribed)
{
    // The dialog belongs to the window and keeps its values between presses, which the Cancel test
    // above relies on.
    TFrmSetLinesPeriod& d = *Window().PeriodDialog;
    EXPECT_EQ(d.windowTitle(), "Set Calculation Period");
    EXPECT_EQ(d.size(), QSize(257, 134));
    // Start may reach 50 while end stops at 49, which is why 50..49 appears among the range
    // errors.
    EXPECT_EQ(d.SpinEdit1->minimum(), 0);
    EXPECT_EQ(d.SpinEdit1->maximum(), 50);
    EXPECT_EQ(d.SpinEdit1->value(), 0);
    EXPECT_EQ(d.SpinEdit2->minimum(), 0);
    EXPECT_EQ(d.SpinEdit2->maximum(), 49);
    EXPECT_EQ(d.SpinEdit2->value(), 49);
    EXPECT_EQ(d.Button1->text(), "OK");
    EXPECT_TRUE(d.Button1->isDefault());
    EXPECT_EQ(d.Button2->text(), "Cancel");
    // Text that is not a whole number reads as the box's minimum.
    auto* edit = d.SpinEdit2->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The spin box's line edit is edited directly; EndPeriod reads that text without waiting for
    // the value to be committed.
    edit->setText("");
    EXPECT_EQ(d.EndPeriod(), 0);
    edit->setText("12");
    EXPECT_EQ(d.EndPeriod(), 12);
}

TEST_F(SupportLinesWindow, ChartCopiesAndSavesAsAPicture)
{
    OpenCalculation(Ten());
    Window().RefillSeries1(Ten());
    Window().CopyChartAction->trigger();
    // The picture has the chart's own size, 870 by 543, matching the geometry of Chart1.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(870, 543));

    const QString file = QString::fromStdString(folder.File("chart.png"));
    dialogs.FileAnswers.push_back(file);
    Window().SaveChartAction->trigger();
    EXPECT_EQ(QImage(file, "PNG").size(), QSize(870, 543));
    EXPECT_EQ(dialogs.Of("save").front().filter, "PNG picture|*.png");

    dialogs.FileAnswers.push_back("");  // cancelled
    Window().SaveChartAction->trigger();

    // A file in a folder that does not exist cannot be written, and the message names its full
    // path.
    const QString unwritable = QString::fromStdString(folder.File("missing/chart.png"));
    dialogs.FileAnswers.push_back(unwritable);
    dialogs.ExpectMessage("Corvatek", "Unable to write to " + unwritable);
    Window().SaveChartAction->trigger();
}

}  // namespace
