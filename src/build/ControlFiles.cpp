#include "ControlFiles.h"

#include "SystemReason.h"

#include "outside/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        out += line.toUtf8();
        out += "\r\n";
    }
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *reason = SystemReason(errno);
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *reason = SystemReason(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        *reason = SystemReason(errno);
        return false;
    }
    return true;
}

bool Stamp(const QString& path, qint64 seconds, QString* reason)
{
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0) {
        *reason = SystemReason(errno);
        return false;
    }
    return true;
}

}  // namespace

QString NoticeFilePath(const QString& archiveFolder) { return archiveFolder + QStringLiteral("/!"); }
QString SetupFilePath(const QString& archiveFolder) { return archiveFolder + QStringLiteral("/$"); }

ControlFileSet ComposeControlFiles(const ProfileFile& profile)
{
    ControlFileSet set;
    const QString telop = profile.ReadSection(QStringLiteral("TELOP"));
    if (!telop.isEmpty()) {
        set.hasNotice = true;
        AppendLines(set.notice, telop, QLatin1Char('='));
    }
    const QString setup = profile.ReadSection(QStringLiteral("SET"));
    const QString cls = profile.ReadSection(QStringLiteral("CLASS"));
    const QString group = profile.ReadSection(QStringLiteral("GROUP"));
    if (!setup.isEmpty() || !cls.isEmpty() || !group.isEmpty()) {
        set.hasSetup = true;
        for (const QString* section : {&setup, &cls, &group})
            AppendLines(set.setup, *section, QLatin1Char('$'));
    }
    return set;
}

ControlFileResult WriteControlFiles(const ControlFileSet& set, const QString& archiveFolder, qint64 stampSeconds)
{
    struct Planned {
        QString path;
        const QByteArray* bytes;
    };
    QList<Planned> files;
    if (set.hasNotice)
        files.append({NoticeFilePath(archiveFolder), &set.notice});
    if (set.hasSetup)
        files.append({SetupFilePath(archiveFolder), &set.setup});

    ControlFileResult result;
    for (const Planned& f : files) {
        if (!WriteFile(f.path, *f.bytes, &result.reason) || !Stamp(f.path, stampSeconds, &result.reason)) {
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

ControlFileResult WriteControlFiles(const ProfileFile& profile, const QString& archiveFolder, qint64 stampSeconds)
{
    return WriteControlFiles(ComposeControlFiles(profile), archiveFolder, stampSeconds);
}

}  // namespace Build
