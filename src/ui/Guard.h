#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace ui {

// The application title, the caption of the default error box.
inline constexpr const char* kApplicationTitle = "Corvatek";

// Runs an event handler; an error that escapes it is shown in the application's default error box
// (caption "Corvatek", error icon, the error's message) and goes no further. Returns false then.
bool Guarded(QWidget* parent, const std::function<void()>& handler);

// Errors that reached the guard as a library's exception rather than one of the program's own,
// whose text the user would see unexplained; the random-action test requires none.
int ForeignErrorCount();

// Faults caught outside any handler's own guard (a paint, a resize, any event); the random-action
// test requires none.
int EventFaultCount();
// The class of the window and the message of the latest of those faults.
QString LastEventFault();

// Runs what an event of `receiver` does, where no dialog may open (a paint would be re-entered by
// the dialog's own painting): an error is counted and reported once, after the event, by the
// default error box; the same error of the same kind of window is not reported again. Returns false
// after an error.
bool GuardedEvent(QObject* receiver, const std::function<void()>& handler);

// Connects a signal to an event handler of `owner` that runs through Guarded; the signal's
// arguments are not passed on.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QWidget* owner, Handler handler)
{
    return QObject::connect(sender, signal, owner, [owner, handler = std::move(handler)] { Guarded(owner, handler); });
}

}  // namespace ui
