#include "ui/PictureButton.h"

#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace ui {

QPixmap Artwork(const QString& name) { return Artwork(name, QSize()); }

QPixmap Artwork(const QString& name, const QSize& size)
{
    // Each picture is rendered once; results and buttons ask for the same few again and again.
    static QHash<QString, QPixmap> rendered;
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
    if (const auto found = rendered.constFind(key); found != rendered.constEnd()) {
        return *found;
    }
    QSvgRenderer renderer(QStringLiteral(":/art/%1.svg").arg(name));
    // Drawn for the screen's pixel density, so pictures stay sharp on high-resolution screens.
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize logical = size.isValid() ? size : renderer.defaultSize();
    QPixmap pixmap(logical * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(logical)));
    painter.end();
    rendered.insert(key, pixmap);
    return pixmap;
}

PictureButton::PictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& hint)
    : QLabel(parent)
{
    setObjectName(name);
    setToolTip(hint);
    setCursor(Qt::PointingHandCursor);
    SetPicture(picture);
}

void PictureButton::SetPicture(const QString& picture)
{
    const QPixmap pixmap = Artwork(picture);
    setPixmap(pixmap);
    resize(pixmap.deviceIndependentSize().toSize());
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace ui

// A resource compiled into a static library needs an explicit initialisation, outside any namespace.
static void InitArtwork() { Q_INIT_RESOURCE(artwork); }

void ui::InitArtworkResources() { InitArtwork(); }
