#include "ui/WholeText.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ui {

namespace {

constexpr int kSmallestPx = 8;
constexpr const char* kLargestPxProperty = "wholeTextLargestPx";

void Fit(QLineEdit* edit, bool leftEdit)
{
    const int largest = edit->property(kLargestPxProperty).toInt();
    QFont font = edit->font();
    const int px = FittingPixelSize(font, edit->text(), TextRoom(edit), largest, kSmallestPx);
    if (QFontInfo(font).pixelSize() != px) {
        font.setPixelSize(px);
        edit->setFont(font);
    }
    // A text put in by the program, or one the user has left, shows from its start; typing keeps
    // the cursor where the keys put it.
    if (leftEdit || (!edit->hasFocus() && !edit->isModified())) {
        edit->setCursorPosition(0);
    }
}

// Refits when the box changes size or the user leaves it.
class TWholeTextFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FocusOut) {
            Fit(static_cast<QLineEdit*>(watched), event->type() == QEvent::FocusOut);
        }
        return false;
    }
};

}  // namespace

int FittingPixelSize(QFont font, const QString& text, int width, int largest, int smallest)
{
    int px = largest;
    for (; px > smallest; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) {
            break;
        }
    }
    return px;
}

int TextRoom(const QLineEdit* edit)
{
    // The style's own contents rectangle, so a style sheet's border and padding count too; inside
    // it Qt keeps two pixels either side of the text and one for the cursor.
    constexpr int kInnerMargins = 2 * 2 + 1;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - kInnerMargins - margins.left() - margins.right();
}

void KeepTextWhole(QLineEdit* edit)
{
    if (edit->property(kLargestPxProperty).isValid()) {
        return;
    }
    edit->setProperty(kLargestPxProperty, QFontInfo(edit->font()).pixelSize());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { Fit(edit, false); });
    edit->installEventFilter(new TWholeTextFilter(edit));
    Fit(edit, false);
}

}  // namespace ui
