// What the end-to-end tests need around the real archiver: where the
// library and the installer stub are, running programs, and reading an
// installer back with independent LHA tools (7z, lhasa) as black boxes.
#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace RealArchiver {

// The stub: QUORIN_SFX_STUB, else the one this build tree made.
inline QString Stub()
{
    const QString fromEnv = qEnvironmentVariable("QUORIN_SFX_STUB");
    if (!fromEnv.isEmpty())
        return QFileInfo(fromEnv).isFile() ? fromEnv : QString();
    const QString built = QStringLiteral(QUORIN_SFX_STUB_BUILT);
    return !built.isEmpty() && QFileInfo(built).isFile() ? built : QString();
}

struct Result {
    int exit = -1;
    QByteArray out, err;
};

// `input` goes to the program's standard input, which is then closed.
inline Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  const QString& workDir = {}, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    Result r;
    if (!p.waitForFinished(120000))
        return r;
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The environment for quorin-build with the real library and the stub.
inline QProcessEnvironment BuildEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORIN_UNLHA_LIBRARY"), QStringLiteral(QUORIN_REAL_UNLHA));
    env.insert(QStringLiteral("QUORIN_SFX_STUB"), Stub());
    env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    return env;
}

inline void Write(const QString& path, const QByteArray& bytes, qint64 mtime)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    f.flush();  // else closing writes the data, and the time, afterwards
    f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime);
}

// Member paths and their modification times as 7z sees them (in UTC).
struct Member {
    QString path;
    QString modified;
};

inline QList<Member> SevenZipMembers(const QString& archive)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    const Result r = Run(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"), archive}, env);
    QList<Member> members;
    bool inList = false;
    for (const QByteArray& raw : r.out.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("----------")))
            inList = true;
        else if (inList && line.startsWith(QLatin1String("Path = ")))
            members.append({line.mid(7), {}});
        else if (inList && line.startsWith(QLatin1String("Modified = ")) && !members.isEmpty())
            members.last().modified = line.mid(11);
    }
    return members;
}

inline QStringList Paths(const QList<Member>& members)
{
    QStringList out;
    for (const Member& m : members)
        out << m.path;
    return out;
}

// The installer starts with the stub, except for the stub's version block,
// which s writes again with the product's texts (same place, same size), and
// the header checksum that covers it.
inline bool StartsWithStub(const QByteArray& installer, const QByteArray& stub)
{
    if (installer.size() < stub.size() || stub.size() < 0x40)
        return false;
    const QByteArray key = QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
    qsizetype block = stub.indexOf(key) - 6, blockEnd = block;
    if (block >= 0)
        blockEnd = block + (uchar(stub[block]) | uchar(stub[block + 1]) << 8);
    const qsizetype checksum = (uchar(stub[0x3C]) | uchar(stub[0x3D]) << 8 | uchar(stub[0x3E]) << 16) + 24 + 64;
    for (qsizetype i = 0; i < stub.size(); ++i) {
        const bool mayDiffer = (i >= block && i < blockEnd) || (i >= checksum && i < checksum + 4);
        if (!mayDiffer && installer[i] != stub[i])
            return false;
    }
    return true;
}

// Member names as lhasa lists them (the last column).
inline QStringList LhasaNames(const QString& archive)
{
    const Result r = Run(QStringLiteral("lhasa"), {QStringLiteral("l"), archive});
    QStringList names;
    int rules = 0;
    for (const QByteArray& raw : r.out.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("----------"))) {
            ++rules;
            continue;
        }
        if (rules == 1) {
            const QString name = line.section(QLatin1Char(' '), -1);
            if (!name.isEmpty())
                names << name;
        }
    }
    return names;
}

}  // namespace RealArchiver
