#include "InstallerContents.h"

#include <QCryptographicHash>
#include <QFile>

namespace Headless {

bool InstallerMembers(const QString& exePath, QList<Member>* members)
{
    return Build::ArchiveMembers(exePath, true, members);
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
