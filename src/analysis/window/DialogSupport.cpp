/*
 * Small Qt helpers for dialogs: read a spin box from its shown text, and centre a window on its
 * screen.
 */
#include "analysis/window/DialogSupport.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QWidget>

namespace analysis {

int SpinEditValue(const QSpinBox* box)
{
    bool ok = false;
    // Parsed in the C locale, whatever the user's; trimmed text that does not parse gives the
    // minimum.
    const int value = QLocale::c().toInt(box->cleanText().trimmed(), &ok);
    return ok ? value : box->minimum();
}

void CentreOnScreen(QWidget* window)
{
    // Falls back to the primary screen while the window has none, and does nothing if there is no
    // screen at all.
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace analysis
