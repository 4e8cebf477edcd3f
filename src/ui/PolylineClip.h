#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

namespace ui {

// The part of a polyline inside `area`, as one polyline that looks the same within the area: where
// the line leaves and comes back, the pieces are joined along the area's border. A chart zoomed far
// into its data then draws a few hundred pixels of line instead of millions.
QList<QPointF> ClipPolyline(const QList<QPointF>& line, const QRectF& area);

}  // namespace ui
