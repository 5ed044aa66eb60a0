#include "FileInfo.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace {

struct KindFacts {
    QString typeName;
    QPixmap icon;
};

KindFacts FindKindFacts(const QFileInfo& fi)
{
    static const QMimeDatabase mimes;
    static const QFileIconProvider provider;
    const QMimeType type = mimes.mimeTypeForFile(fi);
    KindFacts facts;
    facts.typeName = type.comment().isEmpty() ? type.name() : type.comment();
    facts.icon = provider.icon(fi).pixmap(16, 16);
    if (facts.icon.isNull()) {
        facts.icon = QPixmap(16, 16);
        facts.icon.fill(Qt::transparent);
    }
    return facts;
}

// The type name and the picture depend on the kind of file only, and finding
// them (MIME database, icon theme) costs far more than the file's own facts;
// a list of thousands of files would spend seconds on them. So they are kept
// per name suffix. A file without a suffix is judged by its content each time.
KindFacts KindFactsOf(const QFileInfo& fi)
{
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return FindKindFacts(fi);
    static QHash<QString, KindFacts> bySuffix;
    auto found = bySuffix.constFind(suffix);
    if (found == bySuffix.cend())
        found = bySuffix.insert(suffix, FindKindFacts(fi));
    return found.value();
}

}  // namespace

void FileInfo::Locate(const QString& path)
{
    path_ = path;
    const QFileInfo fi(path);
    exists_ = fi.exists() && fi.isFile();
}

void FileInfo::Load(const QString& path)
{
    path_ = path;
    const QFileInfo fi(path);
    exists_ = fi.exists() && fi.isFile();
    folder_ = fi.absolutePath();
    size_ = fi.size();
    typeName_ = KindFactsOf(fi).typeName;
    modified_ = fi.lastModified();
    // Not every file system records a birth time; the last status change is
    // the nearest stand-in that is never later than now.
    created_ = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
    if (!created_.isValid())
        created_ = modified_;
}

QPixmap FileInfo::Icon() const
{
    return KindFactsOf(QFileInfo(path_)).icon;
}
