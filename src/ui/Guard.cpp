#include "ui/Guard.h"

#include "runtime/Exceptions.h"
#include "ui/DialogService.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <exception>

namespace ui {

namespace {

std::atomic<int> foreignErrors{0};
std::atomic<int> eventFaults{0};
QString lastEventFault;  // events run on the GUI thread only

// The error's message; a library's own exception also counts as a foreign error.
QString MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const rt::Exception& e) {
        return QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        ++foreignErrors;
        return QString::fromUtf8(e.what());
    } catch (...) {
        ++foreignErrors;
        return "Unknown error";
    }
}

}  // namespace

int ForeignErrorCount() { return foreignErrors.load(); }

int EventFaultCount() { return eventFaults.load(); }

QString LastEventFault() { return lastEventFault; }

bool GuardedEvent(QObject* receiver, DialogService& dialogs, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        ++eventFaults;
        const QString message = MessageOf(std::current_exception());
        static QSet<QString> reported;
        const QString key =
            QString::fromLatin1(receiver != nullptr ? receiver->metaObject()->className() : "") + ": " + message;
        lastEventFault = key;
        if (!reported.contains(key)) {
            reported.insert(key);
            QWidget* parent =
                receiver != nullptr && receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : nullptr;
            // The report goes with the window, so a window's dialog service need live no longer than
            // the window.
            QObject* context = parent != nullptr ? static_cast<QObject*>(parent) : QCoreApplication::instance();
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
        message = MessageOf(std::current_exception());
    }
    dialogs.MessageBox(parent, kApplicationTitle, message, MsgIcon::Error, MsgButtons::Ok);
    return false;
}

}  // namespace ui
