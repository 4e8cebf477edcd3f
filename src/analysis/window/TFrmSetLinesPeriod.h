#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

// The calculation-period dialog of the support-and-resistance window. It is never reset: it
// shows the values typed last, also after a Cancel.
class TFrmSetLinesPeriod : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetLinesPeriod(QWidget* parent);

    QSpinBox* SpinEdit1;   // Start Period
    QSpinBox* SpinEdit2;   // End Period
    QPushButton* Button1;  // OK
    QPushButton* Button2;  // Cancel

    int StartPeriod() const;
    int EndPeriod() const;

protected:
    void showEvent(QShowEvent* event) override;
};
