#include "WindowTest.h"
#include "ui/BalloonHint.h"
#include "ui/Guard.h"
#include "ui/PaintBox.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QWidget* OpenBalloon()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "BalloonHint" && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

TEST(BalloonHint, ShowsHeaderAndTextLeftDownAndStaysOnScreen)
{
    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    auto* anchor = new QLabel("?", &window);
    anchor->setGeometry(5, 40, 18, 18);
    window.show();
    QPointer<QWidget> shown;
    ui::ShowBalloonHint(shown, anchor, "Help", "First line\r\nSecond line", 500000);
    QWidget* balloon = OpenBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(Child<QLabel>(balloon, "BalloonHeader")->text(), "Help");
    EXPECT_EQ(Child<QLabel>(balloon, "BalloonText")->text(), "First line\nSecond line");
    EXPECT_GE(balloon->x(), anchor->screen()->availableGeometry().left()) << "near the left edge it is moved on-screen";
    EXPECT_GE(balloon->y(), anchor->mapToGlobal(QPoint(0, anchor->height())).y());

    // A second balloon replaces the first.
    ui::ShowBalloonHint(shown, anchor, "Help", "Other", 500000);
    QApplication::processEvents();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        open += w->objectName() == "BalloonHint" && w->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
    OpenBalloon()->close();
}

// A balloon belongs to its anchor: hiding or closing its window, or the child window holding it,
// takes it away, and so does a click or Esc anywhere, in another window too (a modal one, say).
TEST(BalloonHint, GoesWithItsWindowOnAClickAndOnEsc)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    // Inside a child that closes on its own, as a calculation window inside the main window.
    auto* child = new QWidget(&window);
    child->setGeometry(0, 0, 300, 200);
    auto* anchor = new QLabel("?", child);
    anchor->setGeometry(200, 40, 18, 18);
    QWidget other;
    other.setGeometry(600, 100, 200, 200);
    window.show();
    other.show();
    QPointer<QWidget> shown;
    const std::function<void()> ends[] = {
        [&] { child->close(); },
        [&] { window.hide(); },
        [&] { window.close(); },
        [&] { child->close(); },
        [&] { QTest::mouseClick(&other, Qt::LeftButton); },
        [&] { QTest::keyClick(&other, Qt::Key_Escape); },
    };
    for (std::size_t e = 0; e < std::size(ends); ++e) {
        const auto& end = ends[e];
        SCOPED_TRACE(e);
        window.show();
        child->show();
        ui::ShowBalloonHint(shown, anchor, "Help", "Text", 500000);
        ASSERT_NE(OpenBalloon(), nullptr);
        end();
        QApplication::processEvents();
        EXPECT_EQ(OpenBalloon(), nullptr);
    }
    // Esc that closed a balloon goes no further; without a balloon it reaches the window as ever.
    window.show();
    ui::ShowBalloonHint(shown, anchor, "Help", "Text", 500000);
    int escapes = 0;
    struct EscCounter : QObject {
        int* count;
        explicit EscCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) {
                ++*count;
            }
            return false;
        }
    } counter(&escapes);
    other.installEventFilter(&counter);
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

}  // namespace

#include "ui/QtDialogService.h"

namespace {

TEST(QtDialogService, ProgramFiltersBecomeQtFilters)
{
    EXPECT_EQ(ui::ToQtFileFilter("CSV (Metatrader)|*.CSV|All Supported Files|*.CSV;*.SAV"),
              "CSV (Metatrader) (*.CSV *.csv);;All Supported Files (*.CSV *.csv *.SAV *.sav)");
    EXPECT_EQ(ui::ToQtFileFilter("SAV (Corvatek)|*.SAV"), "SAV (Corvatek) (*.SAV *.sav)");
}

TEST(QtDialogService, ShellGetsWebAddressesAsTheyAreAndPathsAsFiles)
{
    EXPECT_EQ(ui::ToShellUrl("https://www.corvatek.example/"), QUrl("https://www.corvatek.example/"));
    for (const QString path :
         {"/opt/corvatek/vantrellhelp.chm", "/home/a b/#1?/vantrellhelp.chm", "relative/help.chm"}) {
        const QUrl url = ui::ToShellUrl(path);
        EXPECT_TRUE(url.isLocalFile()) << path.toStdString();
        EXPECT_EQ(url.toLocalFile(), path);
    }
}

}  // namespace

#include "ui/ScreenFit.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// A window of fixed size larger than the screen (a laptop at twice the scale) keeps every control
// reachable: they move into a scrolled page, and the window fits the screen.
TEST(ScreenFit, AWindowLargerThanTheScreenScrollsItsControls)
{
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    QWidget window;
    window.setFixedSize(screen.width() + 300, screen.height() + 200);
    auto* farCorner = new QPushButton("Ok", &window);
    farCorner->move(window.width() - 90, window.height() - 40);
    auto* hidden = new QLabel("later", &window);
    hidden->hide();

    ui::FitToScreen(&window);
    ui::FitToScreen(&window);  // again: fitted anew, not wrapped twice
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    const auto pages = window.findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.front()->widget()->size(), QSize(screen.width() + 300, screen.height() + 200));
    EXPECT_EQ(farCorner->parentWidget(), pages.front()->widget());
    EXPECT_EQ(farCorner->pos(), QPoint(screen.width() + 210, screen.height() + 160)) << "placed as before";
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(farCorner->isHidden());

    window.show();
    pages.front()->ensureWidgetVisible(farCorner);
    EXPECT_TRUE(farCorner->visibleRegion().boundingRect().size() == farCorner->size()) << "scrolled into view";

    QWidget fits;
    fits.setFixedSize(200, 100);
    new QPushButton("Ok", &fits);
    ui::FitToScreen(&fits);
    EXPECT_TRUE(fits.findChildren<QScrollArea*>().isEmpty());
    EXPECT_EQ(fits.size(), QSize(200, 100));

    // A window with a layout shrinks to the screen, never below what its controls need.
    QWidget laidOut;
    auto* layout = new QVBoxLayout(&laidOut);
    auto* least = new QLabel("least", &laidOut);
    least->setMinimumSize(150, 80);
    layout->addWidget(least);
    laidOut.resize(screen.width() + 300, screen.height() + 200);
    ui::FitToScreen(&laidOut);
    EXPECT_LE(laidOut.width(), screen.width());
    EXPECT_LE(laidOut.height(), screen.height());
    EXPECT_TRUE(laidOut.findChildren<QScrollArea*>().isEmpty());
    least->setMinimumSize(screen.width() + 100, 80);
    ui::FitToScreen(&laidOut);
    EXPECT_GE(laidOut.width(), screen.width() + 100);
}

// An error that no handler caught, here in a paint, neither leaves the event nor opens a box inside
// it (the box's own painting would paint again): it is counted and reported once, after the event,
// however often the window repaints.
class EventGuard : public WindowTest {};

TEST_F(EventGuard, AnErrorInAPaintIsReportedOnceAfterThePaint)
{
    QWidget window;
    ui::PaintBox box(&window, dialogs, "Broken");
    box.resize(40, 40);
    int paints = 0;
    box.OnPaint = [&](QPainter&) {
        ++paints;
        throw std::runtime_error("nothing to draw with");
    };
    const int before = dialogs.Faults.EventFaults;
    dialogs.ExpectMessage(ui::kApplicationTitle, "nothing to draw with");
    window.show();
    for (int n = 0; n < 3; ++n) {
        box.repaint();
        QApplication::processEvents();
    }
    EXPECT_GE(paints, 3);
    EXPECT_EQ(dialogs.Faults.EventFaults - before, paints);
    EXPECT_EQ(dialogs.Of("message").size(), 1u);
}
