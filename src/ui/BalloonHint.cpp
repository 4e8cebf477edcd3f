#include "ui/BalloonHint.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {

// A balloon belongs to its anchor: it goes when the anchor hides (with its window, or with the
// calculation window inside the frame that holds it), on any click, and on Esc (which then does
// nothing else), even while a modal window has the input.
class Balloon : public QFrame {
public:
    Balloon(QWidget* owner, const QString& header, const QString& text)
        : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName("BalloonHint");
        setStyleSheet("#BalloonHint { background: #fffbe6; border: 1px solid #8a7a3a; border-radius: 6px; }"
                      "QLabel { color: #222; }");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 8, 10, 10);
        auto* title = new QLabel(header, this);
        title->setObjectName("BalloonHeader");
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* body = new QLabel(text, this);
        body->setObjectName("BalloonText");
        layout->addWidget(title);
        layout->addWidget(body);
        // The anchor is told when it hides, also when a widget it lies in hides or closes.
        if (owner != nullptr) {
            owner->installEventFilter(this);
            connect(owner, &QObject::destroyed, this, &QWidget::close);
        }
        owner_ = owner;
        qApp->installEventFilter(this);
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        // Closed but not yet deleted: it must not take another click or Esc.
        qApp->removeEventFilter(this);
        QFrame::hideEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            if (watched == owner_) {
                close();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            close();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            break;
        default:
            break;
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    const QObject* owner_ = nullptr;  // compared only, never used: it may be gone already
};

}  // namespace

void ShowBalloonHint(QPointer<QWidget>& shown, QWidget* anchor, const QString& header, const QString& text,
                     int visibleMs)
{
    if (shown) {
        shown->close();
    }
    auto* balloon = new Balloon(anchor, header, QString(text).replace("\r\n", "\n"));
    balloon->adjustSize();
    QPoint at = anchor != nullptr ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height())) : QPoint();
    at.rx() -= balloon->width();
    // Kept on the anchor's screen: near its left edge the balloon would otherwise start off-screen.
    const QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - balloon->width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - balloon->height())));
    }
    balloon->move(at);
    balloon->show();
    QTimer::singleShot(visibleMs, balloon, &QWidget::close);
    shown = balloon;
}

}  // namespace ui
