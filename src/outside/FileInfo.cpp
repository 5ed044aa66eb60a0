#include "FileInfo.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

void FileInfo::Locate(const QString& path)
{
    path_ = path;
    const QFileInfo fi(path);
    exists_ = fi.exists() && fi.isFile();
}

void FileInfo::Load(const QString& path)
{
    Locate(path);
    const QFileInfo fi(path);
    folder_ = fi.absolutePath();
    size_ = fi.size();
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(fi);
    typeName_ = type.comment().isEmpty() ? type.name() : type.comment();
    modified_ = fi.lastModified();
    // Not every file system records a birth time; the last status change is
    // the nearest stand-in that is never later than now.
    created_ = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
    if (!created_.isValid())
        created_ = modified_;
}

QPixmap FileInfo::Icon() const
{
    static const QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(path_));
    QPixmap pixmap = icon.pixmap(16, 16);
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    return pixmap;
}
