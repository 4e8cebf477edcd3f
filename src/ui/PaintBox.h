#pragma once

#include <QWidget>
#include <functional>

class QPainter;

namespace ui {

class DialogService;

// A drawing area whose content comes from its owner's paint handler; nothing is filled, so what
// lies below shows through. An error of the paint handler is reported through `dialogs`, after the
// paint.
class PaintBox : public QWidget {
public:
    PaintBox(QWidget* parent, DialogService& dialogs, const QString& name);
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialogService& dialogs_;
};

}  // namespace ui
