#pragma once

class QFont;
class QLineEdit;
class QString;

// Prices in narrow boxes: shown whole rather than cut at either end.
namespace ui {

// The largest pixel size from `largest` down to `smallest` at which `text` in `font` fits `width`.
int FittingPixelSize(QFont font, const QString& text, int width, int largest, int smallest);

// The width a line edit gives its text: inside its frame, margins and the cursor's room.
int TextRoom(const QLineEdit* edit);

// From now on the box's font shrinks (to no less than 8 pixels) while its text is too long for it,
// and a text too long even then shows from its first character whenever the box is not being
// edited: a price shows its leading digits, never only its last ones.
void KeepTextWhole(QLineEdit* edit);

}  // namespace ui
