#pragma once

#include <functional>

class QAction;
class QPixmap;
class QString;
class QWidget;

namespace ui {

class DialogService;

// Writes `picture` as a PNG file in one go: a failed write leaves an earlier file whole, and no
// half-written picture behind. Raises rt::EWriteError "Unable to write to <file>".
void SavePng(const QPixmap& picture, const QString& file);

// "Copy chart" and "Save chart as PNG..." in the context menu of `chart`, for the picture that
// `picture` takes; `owner` shows their dialogs and errors through `dialogs`.
struct TChartPictureActions {
    QAction* Copy;
    QAction* Save;
};
TChartPictureActions AddChartPictureActions(QWidget* chart, QWidget* owner, DialogService& dialogs,
                                            std::function<QPixmap()> picture);

}  // namespace ui
