#include "ui/PictureButton.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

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
    : QAbstractButton(parent)
{
    setObjectName(name);
    setToolTip(hint);
    setAccessibleName(hint);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    SetPicture(picture);
}

void PictureButton::SetPicture(const QString& picture)
{
    picture_ = Artwork(picture);
    resize(sizeHint());
    update();
}

QSize PictureButton::sizeHint() const { return picture_.deviceIndependentSize().toSize(); }

void PictureButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    painter.drawPixmap(0, 0, picture_);
    if (hasFocus()) {
        // The amber of the window's notes, rounded like the artwork's panels, inside the picture so
        // that no neighbour covers it.
        painter.setOpacity(1.0);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xf2, 0xc9, 0x4c), 2));
        painter.setBrush(Qt::NoBrush);
        const qreal radius = std::min(6.0, std::min(width(), height()) / 3.0);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) {
            animateClick();
        }
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace ui

// A resource compiled into a static library needs an explicit initialisation, outside any namespace.
static void InitArtwork() { Q_INIT_RESOURCE(artwork); }

void ui::InitArtworkResources() { InitArtwork(); }
