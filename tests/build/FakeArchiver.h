// The test side of fake_unlha: scripts its answers and reads back its log.
// The library itself is chosen by QUORIN_UNLHA_LIBRARY, set by CMake.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
        : log(folder + QStringLiteral("/fake-unlha.log")), scriptFile(folder + QStringLiteral("/fake-unlha.script"))
    {
        qputenv("FAKE_UNLHA_LOG", QFile::encodeName(log));
        qputenv("FAKE_UNLHA_SCRIPT", QFile::encodeName(scriptFile));
        reset();
    }
    ~FakeArchiver()
    {
        qunsetenv("FAKE_UNLHA_LOG");
        qunsetenv("FAKE_UNLHA_SCRIPT");
    }

    // Forgets earlier calls and answers every call with 0 and no text.
    void reset()
    {
        QFile::remove(log);
        QFile::remove(scriptFile);
    }

    // Answers for the next calls, in order: result and text (raw; may hold
    // CR and LF).
    void script(const QList<QPair<int, QString>>& answers) const
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(scriptFile));
        for (const auto& [result, text] : answers) {
            QString escaped = text;
            escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            f.write(QByteArray::number(result) + ' ' + escaped.toUtf8() + '\n');
        }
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

    QList<int> sizes() const
    {
        QList<int> out;
        for (const FakeCall& c : calls())
            out << c.size;
        return out;
    }

    QString log;
    QString scriptFile;
};
