// The test side of fake_unlha: scripts its answers, reads back its log and
// the members its model holds.
// The library itself is chosen by QUORIN_UNLHA_LIBRARY, set by CMake.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// One scripted answer: result and text (raw; may hold CR and LF), and the
// problem UnlhaGetProblem tells after it (UNLHA_PROBLEM_*; 0: none).
struct FakeAnswer {
    int result = 0;
    QString text;
    int problem = 0;
    int error = 0;  // errno
    QString file;
};

struct FakeCall {
    int size = 0;         // what the library was told it may write
    bool zeroed = false;  // the buffer held only NULs
    bool worker = false;  // called off the main thread
    QString command;
};

class FakeArchiver {
public:
    // Keeps its log and script in `folder` and points the library at them
    // through the environment of this process.
    explicit FakeArchiver(const QString& folder)
        : log(folder + QStringLiteral("/fake-unlha.log")), scriptFile(folder + QStringLiteral("/fake-unlha.script")),
          modelFile(folder + QStringLiteral("/fake-unlha.model")), cacheLog(folder + QStringLiteral("/fake-unlha.cache"))
    {
        qputenv("FAKE_UNLHA_LOG", QFile::encodeName(log));
        qputenv("FAKE_UNLHA_CACHE_LOG", QFile::encodeName(cacheLog));
        qputenv("FAKE_UNLHA_SCRIPT", QFile::encodeName(scriptFile));
        qputenv("FAKE_UNLHA_MODEL", QFile::encodeName(modelFile));
        reset();
    }
    ~FakeArchiver()
    {
        qunsetenv("FAKE_UNLHA_LOG");
        qunsetenv("FAKE_UNLHA_SCRIPT");
        qunsetenv("FAKE_UNLHA_MODEL");
        qunsetenv("FAKE_UNLHA_CACHE_LOG");
        qunsetenv("FAKE_UNLHA_CACHE_STATUS");
    }

    // Forgets earlier calls, the script and every archive's members: calls
    // answer as the model says, with no text.
    void reset()
    {
        QFile::remove(log);
        QFile::remove(scriptFile);
        QFile::remove(modelFile);
        QFile::remove(cacheLog);
    }

    // What the build handed UnlhaSetCache, one "folder TAB max" a call, and
    // UnlhaSetSync, "sync TAB 0|1".
    QStringList cacheCalls() const
    {
        QFile f(cacheLog);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out = QString::fromUtf8(f.readAll()).split(u'\n');
        out.removeAll(QString());
        return out;
    }
    // What UnlhaGetCacheStatus tells while a cache is set.
    void cacheStatus(quint64 hits, quint64 misses, int error, const QString& file) const
    {
        qputenv("FAKE_UNLHA_CACHE_STATUS", QStringLiteral("%1 %2 %3 %4").arg(hits).arg(misses).arg(error).arg(file).toUtf8());
    }

    // Answers for the next calls, in order: result and text (raw; may hold
    // CR and LF).
    void script(const QList<QPair<int, QString>>& answers) const
    {
        QList<FakeAnswer> full;
        for (const auto& [result, text] : answers)
            full.append({result, text, 0, 0, {}});
        scriptAnswers(full);
    }
    void scriptAnswers(const QList<FakeAnswer>& answers) const
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(scriptFile));
        const auto escaped = [](QString text) {
            return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                .toUtf8();
        };
        for (const FakeAnswer& a : answers) {
            QByteArray head = QByteArray::number(a.result);
            if (a.problem)
                head += '|' + QByteArray::number(a.problem) + '|' + QByteArray::number(a.error) + '|'
                        + escaped(a.file).replace(" ", "\\s");  // the head ends at a blank
            f.write(head + ' ' + escaped(a.text) + '\n');
        }
    }

    // The members the model holds for the archive at `path` (as the
    // archiver stores them: "doc\\b.txt"); empty when it holds none.
    QStringList members(const QString& path) const
    {
        QStringList out;
        QFile f(modelFile);
        const QFileInfo info(path);
        if (!info.exists() || !f.open(QIODevice::ReadOnly))
            return out;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return out;
        const QByteArray id = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
        for (const QByteArray& line : f.readAll().split('\n')) {
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0 && line.left(tab) == id)
                out << QString::fromUtf8(line.mid(tab + 1));
        }
        return out;
    }

    QList<FakeCall> calls() const
    {
        QList<FakeCall> out;
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() < 4)
                continue;
            out.append({parts[0].toInt(), parts[1] == "zeroed", parts[2] == "worker",
                        QString::fromUtf8(parts.mid(3).join('\t'))});
        }
        return out;
    }

    QStringList commands() const
    {
        QStringList out;
        for (const FakeCall& c : calls())
            out << c.command;
        return out;
    }

    // The sizes the library was told, less the room the build adds for the
    // whole names an answer may repeat (the command's own bytes): what is
    // left is the 80 bytes a row.
    QList<int> sizes() const
    {
        QList<int> out;
        for (const FakeCall& c : calls())
            out << c.size - static_cast<int>(c.command.toLocal8Bit().size());
        return out;
    }

    QString log;
    QString scriptFile;
    QString modelFile;
    QString cacheLog;
};
