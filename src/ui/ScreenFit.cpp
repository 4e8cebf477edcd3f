/*
 * Fits a window into its screen's available area, less a frame allowance. A window with a layout
 * is only resized. A fixed window larger than the room has its child widgets moved once into a
 * scroll area found by name. Later calls reuse that area and take its content size as the full
 * size.
 */
#include "ui/ScreenFit.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace ui {

namespace {

constexpr const char* kPageName = "ScreenFitPage";

// Room for the window manager's title bar and borders, until the window has shown its frame.
QSize FrameAllowance(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    // A frame with no positive width or height, as before the window shows, falls back to a fixed
    // allowance.
    return frame.isEmpty() || frame == QSize(0, 0) ? QSize(8, 40) : frame;
}

}  // namespace

void FitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QSize room = screen->availableGeometry().size() - FrameAllowance(window);
    if (window->layout() != nullptr) {
        // Its layout shrinks it as far as its controls allow.
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSizeHint()));
        return;
    }
    // Finding the page by name makes repeated calls reuse it rather than wrap it again.
    auto* page = window->findChild<QScrollArea*>(kPageName, Qt::FindDirectChildrenOnly);
    const QSize full = page != nullptr ? page->widget()->size() : window->size();
    if (page == nullptr) {
        if (full.width() <= room.width() && full.height() <= room.height()) {
            return;
        }
        page = new QScrollArea(window);
        page->setObjectName(kPageName);
        page->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->setFixedSize(full);
        for (QObject* child : window->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // The page itself and child windows such as dialogs stay where they are.
            if (widget == nullptr || widget == page || widget->isWindow()) {
                continue;
            }
            // Reparenting hides a widget, so its hidden state is saved and restored.
            const bool hidden = widget->isHidden();
            widget->setParent(content);
            widget->setHidden(hidden);
        }
        page->setWidget(content);
        // The window's own background shows through, scrolled or not.
        page->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
    }
    // The shown size is never below 200x150 unless the full size is; for example, full 1600x1200
    // in room 1200x700 shows 1200x700.
    const QSize shown = full.boundedTo(room.expandedTo(QSize(200, 150)));
    window->setFixedSize(shown);
    page->setGeometry(0, 0, shown.width(), shown.height());
    page->show();
}

}  // namespace ui
