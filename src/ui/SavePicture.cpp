#include "ui/SavePicture.h"

#include "runtime/Exceptions.h"
#include "runtime/TextFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <string>

namespace ui {

void SavePng(const QPixmap& picture, const QString& file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        throw rt::EWriteError::ForFile(file.toStdString());
    }
    rt::WriteFileAtomic(file.toStdString(), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace ui
