#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

// A picture that acts as a button: hint, hand cursor, click; and from the keyboard as any push
// button: it takes the focus (Tab), shows it with a ring in the artwork's colours, and Space, Return
// or Enter press it. Its hint is its name for assistive technology.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& hint);
    void SetPicture(const QString& picture);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap picture_;
};

// A picture from the compiled-in artwork (":/art/<name>.svg"), rendered at its own size.
QPixmap Artwork(const QString& name);
// The same picture drawn at `size`.
QPixmap Artwork(const QString& name, const QSize& size);

// Registers the compiled-in artwork; call once at start-up (program and tests).
void InitArtworkResources();

}  // namespace ui
