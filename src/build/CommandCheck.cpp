#include "CommandCheck.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace Build {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Build)
};

const QStringList& KnownVariables()
{
    static const QStringList names{QStringLiteral("WORK"),    QStringLiteral("WinDir"),       QStringLiteral("SystemDir"),
                                   QStringLiteral("WinRoot"), QStringLiteral("ProgramFiles"), QStringLiteral("Search")};
    return names;
}

bool LooksLikeProgram(const QString& word)
{
    static const QRegularExpression program(QStringLiteral("\\.(exe|com|bat|cmd)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return program.match(word).hasMatch();
}

// Climbs above its start: "..\x.exe", "a\..\..\x.exe".
bool LeavesItsFolder(const QString& path)
{
    int depth = 0;
    for (const QString& part : QString(path).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts)) {
        if (part == u"..")
            --depth;
        else if (part != u".")
            ++depth;
        if (depth < 0)
            return true;
    }
    return false;
}

bool IsAbsolute(const QString& path)
{
    return path.startsWith(u'\\') || path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':');
}

}  // namespace

QStringList CommandWarnings(const QString& command)
{
    QStringList warnings;
    const QString text = command.trimmed();
    if (text.isEmpty())
        return warnings;
    if (text.count(u'"') % 2 != 0)
        warnings << Text::tr("展開後実行コマンドの「\"」が閉じていません: %1").arg(command);
    if (text.startsWith(u'"'))
        return warnings;  // the quoted program is one path

    // The program part and where it ends.
    qsizetype from = 0;
    bool variableLed = false;
    static const QRegularExpression lead(QStringLiteral("^%([^%]*)%"));
    const QRegularExpressionMatch m = lead.match(text);
    if (m.hasMatch()) {
        const QString name = m.captured(1);
        bool known = false;
        for (const QString& k : KnownVariables())
            known = known || name.compare(k, Qt::CaseInsensitive) == 0;
        if (!known) {
            warnings << Text::tr("展開後実行コマンドのパス変数 %%1% はインストーラが知らない変数なので、そのまま残ります: %2")
                            .arg(name, command);
            return warnings;
        }
        variableLed = true;
        from = m.capturedLength();
    }
    const qsizetype blank = text.indexOf(u' ', from);
    const QString program = text.left(blank < 0 ? text.size() : blank);
    const QStringList rest = blank < 0 ? QStringList() : text.mid(blank + 1).split(u' ', Qt::SkipEmptyParts);

    // "C:\Program Files\x.exe /a": the path goes on behind the blank.
    if (!LooksLikeProgram(program)) {
        for (const QString& word : rest) {
            if (word.startsWith(u'/') || word.startsWith(u'-'))
                break;
            if (LooksLikeProgram(word) && (word.contains(u'\\') || word.contains(u'/'))) {
                warnings << Text::tr("展開後実行コマンドのプログラムのパスに空白があります。インストーラは「%1」を起動しようとします。"
                               "パスを「\"」で囲んでください: %2")
                                .arg(program, command);
                break;
            }
        }
    }
    if (!variableLed && !IsAbsolute(program) && LeavesItsFolder(program))
        warnings << Text::tr("展開後実行コマンドのプログラムがインストール先のフォルダの外を指しているため、インストーラは起動しません: %1")
                        .arg(command);
    return warnings;
}

QStringList SetupCommandWarnings(const QByteArray& setupFile)
{
    QString command;
    bool any = false;
    for (const QByteArray& raw : setupFile.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.startsWith("$Command=")) {
            command = QString::fromUtf8(line.mid(9));
            any = true;
        }
    }
    return any ? CommandWarnings(command) : QStringList();
}

}  // namespace Build
