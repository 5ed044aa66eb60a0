#include "ControlFiles.h"

#include "SystemReason.h"

#include "control_text.h"
#include "document/PackListFormat.h"
#include "document/SetupText.h"
#include "outside/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Build {

namespace {

std::string Utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool HasEntries(const ProfileFile& profile, const QString& section)
{
    return !profile.ReadSection(section).isEmpty();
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
    using namespace PackListFormat;
    ControlFileSet set;
    if (HasEntries(profile, kTelop)) {
        set.hasNotice = true;
        std::string notice;
        for (const ProfileFile::Line& e : profile.Entries(kTelop))
            qsfx::append_control_line(notice, Utf8(e.value));
        set.notice = Bytes(notice);
    }
    if (HasEntries(profile, kSet) || HasEntries(profile, kClass) || HasEntries(profile, kGroup)) {
        set.hasSetup = true;
        qsfx::SetupWriter setup;
        // SET: every entry from its first "$", for keys the installer does
        // not know yet; a known key only as the window reads it: spelt
        // exactly ("3$Flag" is not "$Flag"), and no associations or
        // shortcuts, which the window reads from their own sections.
        for (const ProfileFile::Line& e : profile.Entries(kSet)) {
            const QString key = SetupText::DollarKey(e.key, e.value);
            if (key.isEmpty())
                continue;
            const SetupText::Kind kind = SetupText::KindOf(key);
            const QString piece = e.key + u'=' + e.value;
            if (kind == SetupText::Kind::Unknown)
                setup.add_line(Utf8(piece.mid(piece.indexOf(u'$'))));
            else if (key == e.key && kind != SetupText::Kind::ClassFields && kind != SetupText::Kind::GroupFields)
                setup.add(Utf8(key), Utf8(SetupText::Trimmed(e.value)));
        }
        // The window takes every entry of these two for a row, whatever its
        // key says; so does the installer.
        for (const ProfileFile::Line& e : profile.Entries(kClass))
            setup.add(Utf8(kClassKey), Utf8(SetupText::Trimmed(e.value)));
        for (const ProfileFile::Line& e : profile.Entries(kGroup))
            setup.add(Utf8(kGroupKey), Utf8(SetupText::Trimmed(e.value)));
        set.setup = Bytes(setup.text());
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
