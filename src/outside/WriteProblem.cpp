#include "outside/WriteProblem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

namespace WriteProblem {

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WriteProblem)
};
}  // namespace

QString Reason(const QString& path, qint64 bytes, const QString& systemText)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();

    // The nearest part of the folder that exists: a file there blocks the
    // way; a missing part means the folder is gone.
    QString existing = folder;
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            break;
        existing = up;
    }
    if (QFileInfo::exists(existing) && !QFileInfo(existing).isDir())
        return Text::tr("フォルダではありません(%1)").arg(QDir::toNativeSeparators(existing));
    if (existing != folder)
        return Text::tr("フォルダが見つかりません(%1)").arg(QDir::toNativeSeparators(folder));
    if (target.isDir())
        return Text::tr("同じ名前のフォルダがあります");

    const QStorageInfo volume(folder);
    if (volume.isValid() && volume.isReady() && volume.isReadOnly())
        return Text::tr("読み取り専用のドライブです");
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (target.exists()) {
        const QByteArray nativeTarget = QFile::encodeName(target.absoluteFilePath());
        if (::access(nativeTarget.constData(), W_OK) != 0) {
            const bool noWriteBits = !(target.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
            return noWriteBits ? Text::tr("読み取り専用のファイルです") : Text::tr("アクセス権がありません");
        }
    }
    // A new file, and the replacement of an old one, are made in the folder.
    if (::access(nativeFolder.constData(), W_OK | X_OK) != 0)
        return Text::tr("アクセス権がありません");
    if (volume.isValid() && volume.isReady() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < bytes)
        return Text::tr("ディスクの空き容量が足りません");
    return systemText;
}

}  // namespace WriteProblem
