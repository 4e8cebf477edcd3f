/*
 * Hands each paint to OnPaint with an antialiased QPainter inside GuardedEvent; without a handler
 * the translucent box draws nothing.
 */
#include "ui/PaintBox.h"

#include "ui/Guard.h"

#include <QPainter>

namespace ui {

PaintBox::PaintBox(QWidget* parent, DialogService& dialogs, const QString& name) : QWidget(parent), dialogs_(dialogs)
{
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PaintBox::paintEvent(QPaintEvent*)
{
    if (OnPaint) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        GuardedEvent(this, dialogs_, [&] { OnPaint(painter); });
    }
}

}  // namespace ui
