#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace ui {

class DialogService;

// The application title, the caption of the default error box.
inline constexpr const char* kApplicationTitle = "Corvatek";

// Runs an event handler; an error that escapes it is shown through `dialogs` in the application's
// default error box (caption "Corvatek", error icon, the error's message) and goes no further.
// Returns false then. A library's exception is also counted in dialogs.Faults.
bool Guarded(QWidget* parent, DialogService& dialogs, const std::function<void()>& handler);

// Runs what an event of `receiver` does, where no dialog may open (a paint would be re-entered by
// the dialog's own painting): an error is counted and reported once, after the event, by the
// default error box through `dialogs`, which must live as long as the receiver's window (as long as
// the application for any other receiver); a window gone by then takes its report with it. The same
// error of the same kind of window is not reported again. Returns false after an error.
bool GuardedEvent(QObject* receiver, DialogService& dialogs, const std::function<void()>& handler);

// Connects a signal to an event handler of `owner` that runs through Guarded; the signal's
// arguments are not passed on. `dialogs` must live as long as `owner`.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QWidget* owner, DialogService& dialogs,
                                       Handler handler)
{
    return QObject::connect(sender, signal, owner,
                            [owner, &dialogs, handler = std::move(handler)] { Guarded(owner, dialogs, handler); });
}

}  // namespace ui
