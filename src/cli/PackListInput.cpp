#include "PackListInput.h"

#include "outside/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace Headless {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("quorin-build", text); }

// A section header the pack list format knows, on a line of its own.
bool HasKnownSection(const QString& text)
{
    static const QRegularExpression header(QStringLiteral("^\\s*\\[(FILE|SET|CLASS|GROUP|TELOP|PACK)\\]\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    return header.match(text).hasMatch();
}

bool ReadStream(QFile& in, const QString& shown, ProfileFile& profile, QString* reason)
{
    const QByteArray bytes = in.read(ProfileFile::kMaxBytes + 1);
    if (bytes.size() > ProfileFile::kMaxBytes) {
        *reason = QStringLiteral("パックリストを読めません(大きすぎるか、読み取りに失敗しました): %1").arg(shown);
        return false;
    }
    if (bytes.trimmed().isEmpty()) {
        *reason = shown == u"-" ? QStringLiteral("標準入力のパックリストが空です")
                                : Tr("パックリストが空です: %1").arg(shown);
        return false;
    }
    const QString text = ProfileText::Decode(bytes);
    if (!HasKnownSection(text)) {
        *reason = Tr("パックリストではありません([FILE] や [SET] などの節がありません): %1").arg(shown);
        return false;
    }
    profile.setText(text);
    return true;
}

}  // namespace

bool ReadPackList(const QString& name, ProfileFile& profile, PackListInput* input, QString* reason)
{
    const QFileInfo info(name);
    if (name == u"-" || (info.exists() && !info.isDir() && !info.isFile())) {
        // Standard input, or a pipe or device named like a file.
        input->stream = true;
        input->folder = QDir::currentPath();
        QFile in;
        const bool open = name == u"-" ? in.open(stdin, QIODevice::ReadOnly)
                                       : (in.setFileName(name), in.open(QIODevice::ReadOnly));
        if (!open) {
            *reason = name == u"-" ? QStringLiteral("標準入力を読めません") : QStringLiteral("パックリストを読めません: %1").arg(name);
            return false;
        }
        return ReadStream(in, name, profile, reason);
    }
    if (!info.isFile()) {
        *reason = QStringLiteral("パックリストがありません: %1").arg(name);
        return false;
    }
    QFile file(info.absoluteFilePath());
    if (!info.isReadable() || !file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("パックリストを読めません: %1").arg(name);
        return false;
    }
    ProfileFile check;
    if (!ReadStream(file, name, check, reason))
        return false;
    input->path = info.absoluteFilePath();
    input->folder = info.absolutePath();
    profile.setFileName(input->path);
    if (!profile.Readable()) {
        *reason = QStringLiteral("パックリストを読めません(大きすぎるか、読み取りに失敗しました): %1").arg(name);
        return false;
    }
    return true;
}

}  // namespace Headless
