#include "KeptArchive.h"

#include "QFileByteSource.h"
#include "core/payload_layout.h"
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

bool ArchiveMembers(const QString& path, bool behindProgram, QList<ArchiveMember>* members)
{
    members->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QFileByteSource bytes(file);
    uint64_t start = 0;
    if (behindProgram && lha::find_archive(bytes, qsfx::kMaxArchiveStart, start) != lha::Status::Ok)
        return false;
    auto reader = std::make_unique<lha::ArchiveReader>(bytes, start);  // a 64 KiB buffer: not on the stack
    auto header = std::make_unique<lha::MemberHeader>();
    for (;;) {
        const lha::Status status = reader->next(*header);
        if (status == lha::Status::EndOfArchive)
            return true;
        if (status != lha::Status::Ok)
            return false;
        QString name = header->wpath_len > 0
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(header->wpath), header->wpath_len)
            : QString::fromUtf8(header->path, header->path_len);
        name.replace(u'/', u'\\');
        members->append({name, header->original_size, header->packed_size, QString::fromLatin1(header->method_id)});
    }
}

bool KeptMembers(const QString& lhaPath, QStringList* paths)
{
    QList<ArchiveMember> members;
    paths->clear();
    if (!ArchiveMembers(lhaPath, false, &members))
        return false;
    for (const ArchiveMember& m : members)
        paths->append(m.path);
    return true;
}

}  // namespace Build
