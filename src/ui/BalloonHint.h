#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

// A help balloon below and to the left of `anchor` (the default left-down position), with a bold
// header over the text; it closes on a click anywhere, on Esc, when the anchor hides (its window
// hides or closes), or after `visibleMs`. `shown` is the balloon shown last by the same owner, which
// this one replaces, so only one is open at a time.
void ShowBalloonHint(QPointer<QWidget>& shown, QWidget* anchor, const QString& header, const QString& text,
                     int visibleMs);

}  // namespace ui
