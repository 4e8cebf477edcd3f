/*
 * Builds the moving-average settings dialog: a period from 1 to 48, one of four average types, and
 * a shift from -48 to 48, read through Period, Type and Shift after OK. The panel, the dialog and
 * the buttons are sized after the type box, whose width depends on the font in use.
 */
#include "analysis/window/TFrmSetMAOptions.h"

#include "analysis/window/DialogSupport.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

TFrmSetMAOptions::TFrmSetMAOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmSetMAOptions");
    setWindowTitle("Set Moving Average Settings");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);

    // Captions are made after their box, since each needs that box as its buddy.
    const auto caption = [bevel](const char* text, int top, QWidget* buddy) {
        auto* label = new QLabel(text, bevel);
        label->setGeometry(12, top + 3, 70, 17);
        label->setBuddy(buddy);
    };
    const auto spin = [bevel](const char* name, int top, int minimum, int maximum, int value) {
        auto* box = new QSpinBox(bevel);
        box->setObjectName(name);
        box->setRange(minimum, maximum);
        box->setValue(value);
        box->setGeometry(86, top, 80, 24);
        return box;
    };
    EditMAPeriod = spin("EditMAPeriod", 8, 1, 48, 5);
    caption("MA Period", 8, EditMAPeriod);
    ComboBoxMAType = new QComboBox(bevel);
    ComboBoxMAType->setObjectName("ComboBoxMAType");
    ComboBoxMAType->addItems({"Simple Moving Average", "Exponential Moving Average", "Smoothed Moving Average",
                              "Linear Weighted Moving Average"});
    ComboBoxMAType->setCurrentIndex(0);
    // The dialog grows with the longest type's name in the font in use.
    const int wider = std::max(0, ComboBoxMAType->sizeHint().width() - 164);
    // For a size hint of 200 pixels, wider is 36: the box becomes 200 wide, the dialog 310, the
    // panel 294, and both buttons move 36 to the right; a hint under 164 keeps the base sizes.
    ComboBoxMAType->setGeometry(86, 38, 164 + wider, 24);
    setFixedSize(274 + wider, 153);
    bevel->setGeometry(8, 8, 258 + wider, 101);
    caption("MA Type", 38, ComboBoxMAType);
    EditMAShift = spin("EditMAShift", 68, -48, 48, 0);
    caption("MA Shift", 68, EditMAShift);

    Button1 = new QPushButton("Ok", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(104 + wider, 119, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(191 + wider, 119, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmSetMAOptions::Period() const { return analysis::SpinEditValue(EditMAPeriod); }

int TFrmSetMAOptions::Shift() const { return analysis::SpinEditValue(EditMAShift); }

analysis::TMAType TFrmSetMAOptions::Type() const
{
    // The combo index is cast straight to TMAType, so the item order above is the enum order;
    // clamping turns an index of -1, as with no current item, into the first type.
    return static_cast<analysis::TMAType>(std::clamp(ComboBoxMAType->currentIndex(), 0, 3));
}

void TFrmSetMAOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    analysis::CentreOnScreen(this);
}
