#include "PackListInput.h"

#include "document/PackListFile.h"
#include "outside/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace Headless {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Headless)
};

bool ReadStream(QFile& in, const QString& shown, ProfileFile& profile, QString* reason)
{
    const QByteArray bytes = in.read(ProfileFile::kMaxBytes + 1);
    if (bytes.size() > ProfileFile::kMaxBytes) {
        *reason = Text::tr("パックリストを読めません(大きすぎるか、読み取りに失敗しました): %1").arg(shown);
        return false;
    }
    if (bytes.trimmed().isEmpty()) {
        *reason = shown == u"-" ? Text::tr("標準入力のパックリストが空です")
                                : Text::tr("パックリストが空です: %1").arg(shown);
        return false;
    }
    // Binary content, no known section, or text in no encoding the reader
    // knows: no pack list to build from.
    profile.setBytes(bytes);
    const QString why = PackListFile::NotAPackList(profile);
    if (!why.isEmpty()) {
        *reason = QStringLiteral("%1: %2").arg(why, shown);
        return false;
    }
    return true;
}

// Standard input or a pipe however it is named: "-", /dev/stdin or
// /dev/fd/N (a file redirected in is no list beside its sources), or
// anything there that is neither a folder nor a file.
bool IsStream(const QString& name, const QFileInfo& info)
{
    if (name == u"-")
        return true;
    const QString absolute = info.absoluteFilePath();
    if (absolute.startsWith(u"/dev/") || absolute.startsWith(u"/proc/"))
        return info.exists() && !info.isDir();
    return info.exists() && !info.isDir() && !info.isFile();
}

}  // namespace

bool ReadPackList(const QString& name, ProfileFile& profile, PackListInput* input, QString* reason)
{
    const QFileInfo info(name);
    if (IsStream(name, info)) {
        input->stream = true;
        input->folder = QDir::currentPath();
        QFile in;
        const bool open = name == u"-" ? in.open(stdin, QIODevice::ReadOnly)
                                       : (in.setFileName(name), in.open(QIODevice::ReadOnly));
        if (!open) {
            *reason = name == u"-" ? Text::tr("標準入力を読めません") : Text::tr("パックリストを読めません: %1").arg(name);
            return false;
        }
        return ReadStream(in, name, profile, reason);
    }
    if (!info.isFile()) {
        *reason = Text::tr("パックリストがありません: %1").arg(name);
        return false;
    }
    QFile file(info.absoluteFilePath());
    if (!info.isReadable() || !file.open(QIODevice::ReadOnly)) {
        *reason = Text::tr("パックリストを読めません: %1").arg(name);
        return false;
    }
    ProfileFile check;
    if (!ReadStream(file, name, check, reason))
        return false;
    input->path = info.absoluteFilePath();
    input->folder = info.absolutePath();
    profile.setFileName(input->path);
    if (!profile.Readable()) {
        *reason = Text::tr("パックリストを読めません(大きすぎるか、読み取りに失敗しました): %1").arg(name);
        return false;
    }
    return true;
}

}  // namespace Headless
