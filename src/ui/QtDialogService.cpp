/*
 * Serves the program's dialogs with Qt's standard ones. The program's icon and button choices are
 * mapped to QMessageBox values, and its filter form is converted to Qt's. The open and save
 * dialogs both start in a last folder kept in QSettings, so it outlives the run. The filter entry
 * last picked in an open dialog is kept only in chosenFilter_, per filter string. Exec fits a
 * dialog to its screen before running it modally.
 */
#include "ui/QtDialogService.h"

#include "ui/BalloonHint.h"
#include "ui/ScreenFit.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

namespace ui {

namespace {

// MsgIcon::None and any unlisted value give no icon.
QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// MsgButtons::Ok and any unlisted value give a single Ok button.
QMessageBox::StandardButtons ToQt(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

}  // namespace

QString ToQtFileFilter(const QString& filter)
{
    // Parts pair up as name, patterns; a trailing name without patterns is dropped, and an empty
    // filter gives an empty string. For example, "Text|*.TXT" gives "Text (*.TXT *.txt)", while
    // "*.png" is kept once.
    const QStringList parts = filter.split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            patterns << pattern;
            if (pattern.toLower() != pattern) {
                patterns << pattern.toLower();
            }
        }
        entries << QString("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return entries.join(";;");
}

namespace {

// Open and Save start where the user last opened or saved a file, in this run or an earlier one.
QSettings DialogSettings() { return QSettings("Corvatek", "Corvatek"); }

QString LastFolder()
{
    const QString folder = DialogSettings().value("Dialogs/LastFolder").toString();
    // A remembered folder that no longer exists gives an empty start folder, leaving the choice to
    // the dialog.
    return QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolderOf(const QString& file)
{
    DialogSettings().setValue("Dialogs/LastFolder", QFileInfo(file).absolutePath());
}

}  // namespace

QUrl ToShellUrl(const QString& target)
{
    // A path such as "C:/data/a.csv" parses with the scheme "c", which is not accepted, so it is
    // opened as a local file.
    QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto")) {
        return url;
    }
    return QUrl::fromLocalFile(target);
}

int QtDialogService::Exec(QDialog& dialog)
{
    FitToScreen(&dialog);
    return dialog.exec();
}

MsgResult QtDialogService::MessageBox(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                                      MsgButtons buttons)
{
    QMessageBox box(ToQt(icon), caption, text, ToQt(buttons), parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        // Any other result, Ok included, counts as Ok.
        return MsgResult::Ok;
    }
}

bool QtDialogService::InputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    // `value` seeds the edit and is overwritten only on acceptance, so a cancel leaves the
    // caller's text untouched.
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) {
        value = answer;
    }
    return ok;
}

QString QtDialogService::OpenFileName(QWidget* parent, const QString& filter)
{
    // The entry chosen last, and the folder, are offered again next time.
    QString selected = chosenFilter_.value(filter);
    // `selected` goes in as the entry to preselect and comes back as the one the user picked.
    QString file = QFileDialog::getOpenFileName(parent, QString(), LastFolder(), ToQtFileFilter(filter), &selected);
    if (!file.isEmpty()) {
        chosenFilter_.insert(filter, selected);
        RememberFolderOf(file);
    }
    return file;
}

QString QtDialogService::SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QString(), LastFolder(), ToQtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancel yields an empty name; the default suffix is added by QFileDialog when the typed
    // name has none.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    QString file = dialog.selectedFiles().first();
    RememberFolderOf(file);
    return file;
}

void QtDialogService::ShellOpen(QWidget*, const QString& path) { QDesktopServices::openUrl(ToShellUrl(path)); }

void QtDialogService::BalloonHint(QWidget* anchor, const QString& header, const QString& text, int visibleMs)
{
    ShowBalloonHint(balloon_, anchor, header, text, visibleMs);
}

}  // namespace ui
