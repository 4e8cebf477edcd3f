/*
 * Turns errors that escape UI handlers into error boxes instead of letting them leave the event.
 * Guarded shows the box at once. GuardedEvent only counts the error and queues the box until after
 * the current event, and it shows each distinct receiver class and message pair once. Both
 * classify the error through MessageOf and keep their counts in the TGuardFaults shared through
 * dialogs.Faults.
 */
#include "ui/Guard.h"

#include "runtime/Exceptions.h"
#include "ui/DialogService.h"

#include <QCoreApplication>
#include <QTimer>
#include <exception>

namespace ui {

namespace {

// The error's message; a library's own exception also counts as a foreign error.
QString MessageOf(std::exception_ptr error, TGuardFaults& faults)
{
    try {
        // Rethrowing the captured error is how its type is reached; a program error matches the
        // first handler even if it also derives from std::exception.
        std::rethrow_exception(std::move(error));
    } catch (const rt::Exception& e) {
        return QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        ++faults.ForeignErrors;
        return QString::fromUtf8(e.what());
    } catch (...) {
        ++faults.ForeignErrors;
        return "Unknown error";
    }
}

}  // namespace

bool GuardedEvent(QObject* receiver, DialogService& dialogs, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        TGuardFaults& faults = dialogs.Faults;
        ++faults.EventFaults;
        const QString message = MessageOf(std::current_exception(), faults);
        // A null receiver gives the key ": <message>", so all such errors with one message share
        // one report.
        const QString key =
            QString::fromLatin1(receiver != nullptr ? receiver->metaObject()->className() : "") + ": " + message;
        // Recorded on every fault, including those whose report is suppressed as a repeat.
        faults.LastEventFault = key;
        if (!faults.Reported.contains(key)) {
            faults.Reported.insert(key);
            QWidget* parent =
                receiver != nullptr && receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : nullptr;
            // The report goes with the window, so a window's dialog service need live no longer than
            // the window.
            QObject* context = parent != nullptr ? static_cast<QObject*>(parent) : QCoreApplication::instance();
            // A zero timeout runs the box from the event loop after this event; the context
            // object's destruction cancels it, and `dialogs` is captured by reference, hence its
            // lifetime rule.
            QTimer::singleShot(0, context, [&dialogs, parent, message] {
                dialogs.MessageBox(parent, kApplicationTitle, message, MsgIcon::Error, MsgButtons::Ok);
            });
        }
        return false;
    }
}

bool Guarded(QWidget* parent, DialogService& dialogs, const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (...) {
        message = MessageOf(std::current_exception(), dialogs.Faults);
    }
    // Shown after the catch block ends, so the dialog's nested event loop does not run while the
    // error is still being handled.
    dialogs.MessageBox(parent, kApplicationTitle, message, MsgIcon::Error, MsgButtons::Ok);
    return false;
}

}  // namespace ui
