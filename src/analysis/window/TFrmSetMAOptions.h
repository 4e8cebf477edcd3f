#pragma once

#include "analysis/MovingAverage.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

// The moving-average settings dialog; it keeps its last values between showings.
class TFrmSetMAOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetMAOptions(QWidget* parent);

    QSpinBox* EditMAPeriod;
    QComboBox* ComboBoxMAType;
    QSpinBox* EditMAShift;
    QPushButton* Button1;  // Ok
    QPushButton* Button2;  // Cancel

    int Period() const;
    int Shift() const;
    analysis::TMAType Type() const;

protected:
    void showEvent(QShowEvent* event) override;
};
