#include "InstallerContents.h"

#include "build/QFileByteSource.h"
#include "lha/decode.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>

namespace Headless {

bool InstallerMembers(const QString& exePath, QList<Member>* members)
{
    members->clear();
    QFile file(exePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Build::QFileByteSource bytes(file);
    uint64_t start = 0;
    if (lha::find_archive(bytes, lha::kSfxScanLimit, start) != lha::Status::Ok)
        return false;
    auto reader = std::make_unique<lha::ArchiveReader>(bytes, start);  // 64 KiB: not on the stack
    auto header = std::make_unique<lha::MemberHeader>();
    for (;;) {
        const lha::Status status = reader->next(*header);
        if (status == lha::Status::EndOfArchive)
            return true;
        if (status != lha::Status::Ok)
            return false;
        QString path = header->wpath_len > 0
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(header->wpath), header->wpath_len)
            : QString::fromLocal8Bit(header->path, header->path_len);
        path.replace(u'/', u'\\');
        members->append({path, header->original_size, header->packed_size, QString::fromLatin1(header->method_id)});
    }
}

QString Sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace Headless
