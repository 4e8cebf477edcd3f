/*
 * Implements a test double of the dialog service that logs every call into Calls and then answers
 * from queues the test filled: declared message boxes, input answers, file names and dialog
 * scripts. Each queue is consumed from the front, so answers must be queued in the order the code
 * under test opens its dialogs. When a queue is empty or a message box differs from the next
 * declaration, Unexpected hands the call to OnUnexpected or throws; if that returns, the method
 * falls back to a cancel-like answer.
 */
#include "support/ScriptedDialogService.h"

#include <QDialog>
#include <stdexcept>

namespace ui {

void ScriptedDialogService::Unexpected(const Call& call)
{
    if (OnUnexpected) {
        OnUnexpected(call);
    } else {
        throw std::logic_error("unexpected dialog: " + call.kind.toStdString() + " " + call.text.toStdString());
    }
}

void ScriptedDialogService::ExpectMessage(const QString& caption, const QString& text, MsgResult answer)
{
    expected_.push_back({caption, text, answer});
}

MsgResult ScriptedDialogService::MessageBox(QWidget*, const QString& caption, const QString& text, MsgIcon icon,
                                            MsgButtons buttons)
{
    Call call{"message", caption, text, icon, buttons, {}, nullptr, 0};
    Calls.push_back(call);
    // Only caption and text are compared with the front declaration; icon and buttons are recorded
    // but ignored. On a mismatch the declaration stays queued.
    if (expected_.empty() || expected_.front().caption != caption || expected_.front().text != text) {
        Unexpected(call);
        // Reached only when OnUnexpected returns: an Ok-only box yields Ok, and any other button
        // set yields Cancel.
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
    const MsgResult answer = expected_.front().answer;
    expected_.pop_front();
    return answer;
}

bool ScriptedDialogService::InputBox(QWidget*, const QString& caption, const QString& prompt, QString& value)
{
    Call call{"input", caption, prompt, MsgIcon::None, MsgButtons::OkCancel, {}, nullptr, 0};
    Calls.push_back(call);
    if (InputAnswers.empty()) {
        Unexpected(call);
        return false;
    }
    const QString answer = InputAnswers.front();
    InputAnswers.pop_front();
    // Only a null QString cancels; an empty but non-null answer is still written into value and
    // accepted.
    if (answer.isNull()) {
        return false;
    }
    value = answer;
    return true;
}

QString ScriptedDialogService::NextFile(const Call& call)
{
    Calls.push_back(call);
    // With no queued name, the call is reported and an empty QString is returned.
    if (FileAnswers.empty()) {
        Unexpected(call);
        return {};
    }
    QString answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogService::OpenFileName(QWidget*, const QString& filter)
{
    return NextFile(Call{"open", {}, {}, MsgIcon::None, MsgButtons::OkCancel, filter, nullptr, 0});
}

QString ScriptedDialogService::SaveFileName(QWidget*, const QString& filter, const QString&)
{
    return NextFile(Call{"save", {}, {}, MsgIcon::None, MsgButtons::OkCancel, filter, nullptr, 0});
}

// Shell opens and balloon hints are only recorded; they consume no queued answer and can never be
// unexpected.
void ScriptedDialogService::ShellOpen(QWidget*, const QString& path)
{
    Calls.push_back(Call{"shell", {}, path, MsgIcon::None, MsgButtons::Ok, {}, nullptr, 0});
}

void ScriptedDialogService::BalloonHint(QWidget* anchor, const QString& header, const QString& text, int visibleMs)
{
    Calls.push_back(Call{"balloon", header, text, MsgIcon::None, MsgButtons::Ok, {}, anchor, visibleMs});
}

int ScriptedDialogService::Exec(QDialog& dialog)
{
    const Call call{"dialog", dialog.windowTitle(), {}, MsgIcon::None, MsgButtons::OkCancel, {}, &dialog, 0};
    Calls.push_back(call);
    if (DialogScripts.empty()) {
        Unexpected(call);
        return QDialog::Rejected;
    }
    // The script is popped before it runs, so a script that opens a nested dialog through Exec
    // gets the next script.
    const auto script = std::move(DialogScripts.front());
    DialogScripts.pop_front();
    // Resetting first means a script that neither accepts nor rejects makes Exec return Rejected,
    // not a result left from an earlier run.
    dialog.setResult(QDialog::Rejected);
    script(dialog);
    return dialog.result();
}

// Copies the matching calls in recording order; an unknown kind gives an empty vector.
std::vector<ScriptedDialogService::Call> ScriptedDialogService::Of(const QString& kind) const
{
    std::vector<Call> result;
    for (const auto& call : Calls) {
        if (call.kind == kind) {
            result.push_back(call);
        }
    }
    return result;
}

}  // namespace ui
