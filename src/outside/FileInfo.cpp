#include "FileInfo.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>

namespace FileInfo {

QStringView FolderOf(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView() : path.left(slash == 0 ? 1 : slash);
}

QStringView NameOf(QStringView path) { return path.mid(path.lastIndexOf(u'/') + 1); }

bool IsListable(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QStringView SuffixOf(QStringView path)
{
    const QStringView name = NameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

Facts Gather(const QString& path)
{
    Facts facts;
    // One call for everything, links followed as a file dialog would.
    struct statx st {};
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() ||
        statx(AT_FDCWD, name.constData(), AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME,
              &st) != 0 ||
        !S_ISREG(st.stx_mode))
        return facts;
    facts.exists = true;
    const QFileInfo fi(path);
    if (const QString folder = fi.absolutePath(); folder != FolderOf(path))
        facts.folder = folder;
    facts.size = qint64(st.stx_size);
    facts.modified = st.stx_mtime.tv_sec;
    // Not every file system records a birth time; the last status change is
    // the nearest stand-in that is never later than now.
    facts.created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
    const QString suffix = fi.suffix();
    if (!suffix.isEmpty()) {
        if (suffix != SuffixOf(path))
            facts.kind = u'.' + suffix;
    } else {
        // The database may be used from several threads at once.
        static const QMimeDatabase mimes;
        facts.kind = u'*' + mimes.mimeTypeForFile(fi).name();
    }
    return facts;
}

Kind KindOf(const QString& sample)
{
    static const QMimeDatabase mimes;
    static const QFileIconProvider provider;
    const QFileInfo fi(sample);
    const QMimeType type = mimes.mimeTypeForFile(fi);
    Kind kind;
    kind.typeName = type.comment().isEmpty() ? type.name() : type.comment();
    kind.icon = provider.icon(fi).pixmap(16, 16);
    if (kind.icon.isNull()) {
        kind.icon = QPixmap(16, 16);
        kind.icon.fill(Qt::transparent);
    }
    return kind;
}

}  // namespace FileInfo
