#pragma once

#include <QAccessible>
#include <QWidget>

namespace ui {

// Tells assistive technology of what appeared on `widget` without the focus on it (a result, a
// note, the end of a run). Qt 6.4 has no announcement of its own; an alert is what it passes on.
inline void Announce(QWidget* widget)
{
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

}  // namespace ui
