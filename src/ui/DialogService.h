#pragma once

#include <QSet>
#include <QString>

class QDialog;
class QWidget;

// Every modal interaction of the program goes through one service, handed to each window that needs
// it: the program's is the Qt one, the tests' a scripted one.
namespace ui {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// What the guards have met of errors that left a handler or an event. It is kept with the dialog
// service that reports them: each kind of error is reported once through it, and the random-action
// test requires no fault and no foreign error.
struct TGuardFaults {
    int ForeignErrors = 0;   // a library's exception, whose text the user would see unexplained
    int EventFaults = 0;     // caught outside any handler's own guard (a paint, a resize, any event)
    QString LastEventFault;  // the class of the window and the message of the latest of those
    QSet<QString> Reported;  // the event faults reported so far
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Events run on the window thread only, so the guards need no lock here.
    TGuardFaults Faults;

    virtual MsgResult MessageBox(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // False when cancelled; `value` holds the default on entry and the answer on return.
    virtual bool InputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& value) = 0;
    // An empty result means the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) = 0;
    // The desktop's "open" for a file; the outcome is not reported.
    virtual void ShellOpen(QWidget* owner, const QString& path) = 0;
    virtual void BalloonHint(QWidget* anchor, const QString& header, const QString& text, int visibleMs) = 0;
    // Runs a modal dialog of the program (options, about) and returns its result code.
    virtual int Exec(QDialog& dialog) = 0;
};

}  // namespace ui
