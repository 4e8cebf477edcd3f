#pragma once

#include "ui/DialogService.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace ui {

// The dialog service of the tests: records every call and answers from what the test declared.
// A message box that was not declared, or a dialog that needs an answer and finds none, is
// reported through OnUnexpected (by default an exception).
class ScriptedDialogService : public DialogService {
public:
    struct Call {
        QString kind;  // "message", "input", "open", "save", "shell", "balloon", "dialog"
        QString caption;
        QString text;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        QString filter;
        QWidget* anchor = nullptr;
        int visibleMs = 0;
    };

    std::vector<Call> Calls;
    std::deque<QString> FileAnswers;   // "" cancels
    std::deque<QString> InputAnswers;  // a null QString cancels
    // Each runs on the next dialog given to Exec (it clicks a button, say); Exec then returns the
    // dialog's result.
    std::deque<std::function<void(QDialog&)>> DialogScripts;
    std::function<void(const Call&)> OnUnexpected;

    // Declares the next message box: its caption and text must match, and it is answered so.
    void ExpectMessage(const QString& caption, const QString& text, MsgResult answer = MsgResult::Ok);
    // Message boxes declared and not shown yet.
    std::size_t PendingMessages() const { return expected_.size(); }

    MsgResult MessageBox(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                         MsgButtons buttons) override;
    bool InputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& value) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) override;
    void ShellOpen(QWidget* owner, const QString& path) override;
    void BalloonHint(QWidget* anchor, const QString& header, const QString& text, int visibleMs) override;
    int Exec(QDialog& dialog) override;

    // Calls of one kind, in order.
    std::vector<Call> Of(const QString& kind) const;

private:
    struct Expected {
        QString caption;
        QString text;
        MsgResult answer;
    };
    std::deque<Expected> expected_;
    void Unexpected(const Call& call);
    QString NextFile(const Call& call);
};

}  // namespace ui
