/*
 * Writes chart pictures as PNG files and adds copy and save actions to a chart. SavePng encodes
 * the whole picture in memory first, so an encoding failure throws before the file is touched. The
 * actions are parented to the chart and listed in its context menu. Their handlers run through
 * ConnectGuarded, so their errors reach the owner's error box.
 */
#include "ui/SavePicture.h"

#include "runtime/Exceptions.h"
#include "runtime/TextFile.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>
#include <utility>

namespace ui {

void SavePng(const QPixmap& picture, const QString& file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A failure to open the buffer or to encode raises the same write error for the file.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        throw rt::EWriteError::ForFile(file.toStdString());
    }
    rt::WriteFileAtomic(file.toStdString(), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

TChartPictureActions AddChartPictureActions(QWidget* chart, QWidget* owner, DialogService& dialogs,
                                            std::function<QPixmap()> picture)
{
    TChartPictureActions actions{new QAction("Copy chart", chart), new QAction("Save chart as PNG...", chart)};
    actions.Copy->setObjectName("CopyChartAction");
    actions.Save->setObjectName("SaveChartAction");
    chart->addAction(actions.Copy);
    chart->addAction(actions.Save);
    chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(actions.Copy, &QAction::triggered, owner, dialogs,
                   [picture] { QApplication::clipboard()->setPixmap(picture()); });
    ConnectGuarded(actions.Save, &QAction::triggered, owner, dialogs, [owner, &dialogs, picture = std::move(picture)] {
        // An empty name means the user cancelled.
        const QString file = dialogs.SaveFileName(owner, "PNG picture|*.png", "png");
        if (!file.isEmpty()) {
            SavePng(picture(), file);
        }
    });
    return actions;
}

}  // namespace ui
