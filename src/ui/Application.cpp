/*
 * Runs every event dispatch through GuardedEvent and returns the base class's handled flag.
 */
#include "ui/Application.h"

#include "ui/Guard.h"

namespace ui {

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    GuardedEvent(receiver, dialogs_, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui
