/*
 * Answers every dialog the program raises from the random generator it was handed, so one seed
 * fixes these answers together with the monkey's own choices. Message boxes, save dialogs and
 * their names are recorded (Messages, Saved, Exported) for the run's later checks. An open dialog
 * takes a queued NextOpen before the pool, and a modal window goes to OnExec or is rejected.
 */
#include "MonkeyDialogs.h"

#include "ui/BalloonHint.h"

#include <QDialog>
#include <QDir>
#include <utility>

namespace {
template <typename T>
T Pick(std::mt19937_64& random, std::initializer_list<T> items)
{
    // Draws exactly one number per call; an empty list would divide by zero.
    return *(items.begin() + static_cast<std::ptrdiff_t>(random() % items.size()));
}
}  // namespace

ui::MsgResult MonkeyDialogs::MessageBox(QWidget*, const QString& caption, const QString& text, ui::MsgIcon,
                                        ui::MsgButtons buttons)
{
    // Logged before answering, even for Ok boxes, which draw no number.
    Messages << caption + ": " + text;
    switch (buttons) {
    case ui::MsgButtons::Ok:
        return ui::MsgResult::Ok;
    case ui::MsgButtons::OkCancel:
        return Pick(random_, {ui::MsgResult::Ok, ui::MsgResult::Cancel});
    case ui::MsgButtons::YesNo:
        return Pick(random_, {ui::MsgResult::Yes, ui::MsgResult::No});
    case ui::MsgButtons::YesNoCancel:
        break;
    }
    // YesNoCancel, and any value the switch does not name, end here with a three-way pick.
    return Pick(random_, {ui::MsgResult::Yes, ui::MsgResult::No, ui::MsgResult::Cancel});
}

bool MonkeyDialogs::InputBox(QWidget*, const QString&, const QString&, QString& value)
{
    // Four equal cases: cancel, keep the caller's default, a digit 0 to 8, or one malformed value
    // (text, negative, too large for int, empty).
    switch (random_() % 4) {
    case 0:
        return false;
    case 1:
        return true;  // the default
    case 2:
        value = QString::number(static_cast<int>(random_() % 9));
        return true;
    default:
        value = Pick(random_, {QString("x"), QString("-1"), QString("99999999999"), QString("")});
        return true;
    }
}

QString MonkeyDialogs::OpenFileName(QWidget*, const QString&)
{
    if (!NextOpen.isEmpty()) {
        // A queued answer is used once, cleared, and draws nothing.
        return std::exchange(NextOpen, QString());
    }
    // An empty pool cancels without advancing the generator; otherwise one draw in eight cancels.
    if (OpenPool.isEmpty() || random_() % 8 == 0) {
        return {};
    }
    return OpenPool[static_cast<qsizetype>(random_() % static_cast<std::uint64_t>(OpenPool.size()))];
}

QString MonkeyDialogs::SaveFileName(QWidget*, const QString& filter, const QString& defaultSuffix)
{
    if (random_() % 8 == 0) {
        return {};
    }
    // saves_ is raised first, so names run saved_1, saved_2 and so on, never repeating.
    const QString name = QDir(SaveFolder).filePath(QString("saved_%1.%2").arg(++saves_).arg(defaultSuffix));
    // A filter naming neither list is returned but unrecorded; a cancel records nothing.
    if (filter.contains("SAV")) {
        Saved << name;
    } else if (filter.contains("Steps")) {
        Exported << name;
    }
    return name;
}

void MonkeyDialogs::ShellOpen(QWidget*, const QString&) {}

void MonkeyDialogs::BalloonHint(QWidget* anchor, const QString& header, const QString& text, int visibleMs)
{
    if (RealBalloons) {
        ui::ShowBalloonHint(balloon_, anchor, header, text, visibleMs);
    }
}

int MonkeyDialogs::Exec(QDialog& dialog) { return OnExec ? OnExec(dialog) : QDialog::Rejected; }
