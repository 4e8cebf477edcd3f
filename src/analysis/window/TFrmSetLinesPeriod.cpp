/*
 * Builds a fixed-size dialog of two spin boxes on a sunken panel, Start Period and End Period,
 * whose values the support-and-resistance window reads through StartPeriod and EndPeriod after OK.
 */
#include "analysis/window/TFrmSetLinesPeriod.h"

#include "analysis/window/DialogSupport.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TFrmSetLinesPeriod::TFrmSetLinesPeriod(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmSetLinesPeriod");
    setWindowTitle("Set Calculation Period");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(257, 134);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 8, 241, 81);

    // Each caption is the buddy label of its box and sits 3 pixels lower so the texts line up;
    // neither box allows a negative value.
    const auto spin = [bevel](const char* name, const char* label, int top, int maximum, int value) {
        auto* caption = new QLabel(label, bevel);
        caption->setGeometry(16, top + 3, 110, 17);
        auto* box = new QSpinBox(bevel);
        box->setObjectName(name);
        box->setRange(0, maximum);
        box->setValue(value);
        box->setGeometry(136, top, 89, 24);
        caption->setBuddy(box);
        return box;
    };
    // The start may reach 50, one past the last position; the window refuses such a stretch.
    SpinEdit1 = spin("SpinEdit1", "Start Period", 12, 50, 0);
    // The end starts at 49 and may not pass it, so the first showing offers the stretch 0 to 49.
    SpinEdit2 = spin("SpinEdit2", "End Period", 44, 49, 49);

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(88, 100, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(174, 100, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmSetLinesPeriod::StartPeriod() const { return analysis::SpinEditValue(SpinEdit1); }

int TFrmSetLinesPeriod::EndPeriod() const { return analysis::SpinEditValue(SpinEdit2); }

void TFrmSetLinesPeriod::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring after the base show event places the dialog on each showing, not only the first.
    analysis::CentreOnScreen(this);
}
