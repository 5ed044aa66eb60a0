#include "ControlFiles.h"

#include "outside/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace Build {

namespace {

// Appends, for every entry of the section, the text that follows `from`
// (from == '=': after it; from == '$': from it on). Pieces without "=" are
// not entries, and entries without `from` give no line.
void AppendLines(QByteArray& out, const QString& section, QChar from)
{
    const QStringList pieces = section.split(QChar(0));
    for (const QString& piece : pieces) {
        const qsizetype at = piece.indexOf(from);
        if (at < 0 || !piece.contains(QLatin1Char('=')))
            continue;
        const QString line = from == QLatin1Char('=') ? piece.mid(at + 1) : piece.mid(at);
        out += line.toLocal8Bit();
        out += "\r\n";
    }
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *reason = file.errorString();
        file.close();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool Stamp(const QString& path, qint64 seconds, QString* reason)
{
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0) {
        *reason = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

QString NoticeFilePath(const QString& archiveFolder) { return archiveFolder + QStringLiteral("/!"); }
QString SetupFilePath(const QString& archiveFolder) { return archiveFolder + QStringLiteral("/$"); }

ControlFileResult WriteControlFiles(const ProfileFile& profile, const QString& archiveFolder,
                                    qint64 stampSeconds)
{
    struct Planned {
        QString path;
        QByteArray bytes;
    };
    QList<Planned> files;

    const QString telop = profile.ReadSection(QStringLiteral("TELOP"));
    if (!telop.isEmpty()) {
        Planned notice{NoticeFilePath(archiveFolder), {}};
        AppendLines(notice.bytes, telop, QLatin1Char('='));
        files.append(notice);
    }

    const QString set = profile.ReadSection(QStringLiteral("SET"));
    const QString cls = profile.ReadSection(QStringLiteral("CLASS"));
    const QString group = profile.ReadSection(QStringLiteral("GROUP"));
    if (!set.isEmpty() || !cls.isEmpty() || !group.isEmpty()) {
        Planned setup{SetupFilePath(archiveFolder), {}};
        for (const QString* section : {&set, &cls, &group})
            AppendLines(setup.bytes, *section, QLatin1Char('$'));
        files.append(setup);
    }

    ControlFileResult result;
    for (const Planned& f : files) {
        if (!WriteFile(f.path, f.bytes, &result.reason) || !Stamp(f.path, stampSeconds, &result.reason)) {
            result.ok = false;
            result.failedFile = f.path;
            break;
        }
    }
    if (!result.ok) {
        for (const Planned& f : files)
            QFile::remove(f.path);
    }
    return result;
}

}  // namespace Build
