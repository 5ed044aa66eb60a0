// Ways to make a file write fail that hold for root too: tests may run as
// root, for whom a read-only folder is writable.
#pragma once

#include <QDir>
#include <QString>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace WriteFailure {

// The rows of a data function; the column is "how".
inline void AddRows()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("folder is a regular file") << "parent-file";
    QTest::newRow("target is a folder") << "target-folder";
    QTest::newRow("write fails midway (file size limit)") << "size-limit";
}

// Where to write in `dir` so the write fails; `existing` names a regular file
// there. For "size-limit" the existing file itself, written under Limited().
inline QString Target(const QString& how, const QString& dir, const QString& existing)
{
    if (how == QLatin1String("parent-file"))
        return QDir(dir).filePath(existing + QStringLiteral("/inner.qrnl"));
    if (how == QLatin1String("target-folder")) {
        QDir(dir).mkdir(QStringLiteral("folder.qrnl"));
        return QDir(dir).filePath(QStringLiteral("folder.qrnl"));
    }
    return QDir(dir).filePath(existing);
}

// Runs `write`; for "size-limit" with files limited to 4 KiB, so a longer
// write fails midway.
inline void Limited(const QString& how, const std::function<void()>& write)
{
    if (how != QLatin1String("size-limit")) {
        write();
        return;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    write();
    setrlimit(RLIMIT_FSIZE, &saved);
}

}  // namespace WriteFailure
