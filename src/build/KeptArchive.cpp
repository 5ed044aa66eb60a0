#include "KeptArchive.h"

#include "QFileByteSource.h"
#include "lha/decode.h"

#include <QFile>

#include <memory>

namespace Build {

QString MemberKey(const QString& path)
{
    QString key = path;
    for (QChar& c : key) {
        if (c == u'/')
            c = u'\\';
        else if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

bool KeptMembers(const QString& lhaPath, QStringList* paths)
{
    QFile file(lhaPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QFileByteSource bytes(file);
    auto reader = std::make_unique<lha::ArchiveReader>(bytes, 0);  // a 64 KiB buffer: not on the stack
    auto header = std::make_unique<lha::MemberHeader>();
    paths->clear();
    for (;;) {
        const lha::Status status = reader->next(*header);
        if (status == lha::Status::EndOfArchive)
            return true;
        if (status != lha::Status::Ok)
            return false;
        QString path = header->wpath_len > 0
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(header->wpath), header->wpath_len)
            : QString::fromUtf8(header->path, header->path_len);
        path.replace(u'/', u'\\');
        paths->append(path);
    }
}

}  // namespace Build
