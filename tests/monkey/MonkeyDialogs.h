#pragma once

#include "ui/DialogService.h"

#include <QPointer>
#include <QWidget>

#include <QStringList>
#include <functional>
#include <random>

// The dialog service of the random-action test: every question gets a random answer, a file
// dialog a random file of the pool (or a cancel), and a modal window is handed to `OnExec`, which
// drives it as a user would before it closes.
class MonkeyDialogs : public ui::DialogService {
public:
    explicit MonkeyDialogs(std::mt19937_64& random) : random_(random) {}

    QStringList OpenPool;  // files the open dialog picks from
    QString NextOpen;      // when set, the next open dialog's answer
    QString SaveFolder;    // where saves go, each under a new name
    QStringList Saved;     // calculation files named by a save dialog, in order
    QStringList Exported;  // steps files named by a save dialog, in order
    QStringList Messages;  // every message box, "caption: text"
    std::function<int(QDialog&)> OnExec;
    bool RealBalloons = true;

    ui::MsgResult MessageBox(QWidget* parent, const QString& caption, const QString& text, ui::MsgIcon icon,
                             ui::MsgButtons buttons) override;
    bool InputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& value) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) override;
    void ShellOpen(QWidget* owner, const QString& path) override;
    void BalloonHint(QWidget* anchor, const QString& header, const QString& text, int visibleMs) override;
    int Exec(QDialog& dialog) override;

private:
    QPointer<QWidget> balloon_;  // the help balloon shown last
    std::mt19937_64& random_;
    int saves_ = 0;
};
