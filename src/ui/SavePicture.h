#pragma once

class QPixmap;
class QString;

namespace ui {

// Writes `picture` as a PNG file in one go: a failed write leaves an earlier file whole, and no
// half-written picture behind. Raises rt::EWriteError "Unable to write to <file>".
void SavePng(const QPixmap& picture, const QString& file);

}  // namespace ui
