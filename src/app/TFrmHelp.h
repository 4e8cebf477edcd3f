#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTextBrowser;

// The program's own help: the document compiled into the program, its contents on the left and a
// search field above it. One window, shown again whenever help is asked for.
class TFrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget* parent);

    QListWidget* Contents;
    QTextBrowser* Browser;
    QLineEdit* SearchEdit;

    // Shows the section with the anchor `section` ("" for the start).
    void ShowSection(const QString& section);
    // Selects the next place where `text` occurs, from the start again after the last; false when
    // the document does not hold it.
    bool FindNext(const QString& text);
};
