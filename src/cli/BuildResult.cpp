#include "BuildResult.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Headless {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Headless)
};

void AppendList(QString& text, const QString& title, const QStringList& items)
{
    if (items.isEmpty())
        return;
    text += Text::tr("%1(%n 件):", nullptr, int(items.size())).arg(title) + u'\n';
    for (const QString& item : items)
        text += QStringLiteral("  ") + item + u'\n';
}

QJsonArray Strings(const QStringList& items)
{
    QJsonArray array;
    for (const QString& s : items)
        array.append(s);
    return array;
}

QJsonValue SizeOrNull(qint64 size) { return size < 0 ? QJsonValue() : QJsonValue(size); }

}  // namespace

QString PlanText(const BuildResult& result)
{
    QString text = Text::tr("自己解凍書庫: %1").arg(result.output) + u'\n';
    QStringList files;
    for (const PlannedFile& f : result.planned) {
        if (f.source.isEmpty())
            files << f.place + QStringLiteral("  ")
                         + (f.place == u"$" ? Text::tr("(パックリストの設定から作成)") : Text::tr("(パックリストのテロップから作成)"));
        else
            files << f.place + QStringLiteral("  <- ") + f.source;
    }
    AppendList(text, Text::tr("入れるファイル"), files);
    AppendList(text, Text::tr("見つからないファイル"), result.missing);
    AppendList(text, Text::tr("問題"), result.problems);
    AppendList(text, Text::tr("警告", "the heading of the list of warnings"), result.warnings);
    return text;
}

QByteArray JsonText(const BuildResult& result)
{
    QJsonObject o;
    o.insert(QStringLiteral("schemaVersion"), JsonSchemaVersion);
    o.insert(QStringLiteral("dryRun"), result.dryRun);
    o.insert(QStringLiteral("exitCode"), result.exitCode);
    o.insert(QStringLiteral("verdict"), result.verdict);
    o.insert(QStringLiteral("message"), result.message);
    o.insert(QStringLiteral("output"), result.output);
    QJsonArray planned;
    for (const PlannedFile& f : result.planned) {
        QJsonObject p;
        p.insert(QStringLiteral("path"), f.place);
        p.insert(QStringLiteral("source"), f.source.isEmpty() ? QJsonValue() : QJsonValue(f.source));
        p.insert(QStringLiteral("size"), SizeOrNull(f.size));
        planned.append(p);
    }
    o.insert(QStringLiteral("planned"), planned);
    o.insert(QStringLiteral("missing"), Strings(result.missing));
    o.insert(QStringLiteral("problems"), Strings(result.problems));
    o.insert(QStringLiteral("warnings"), Strings(result.warnings));
    if (result.problem.noted()) {
        QJsonObject p;
        p.insert(QStringLiteral("kind"), result.problem.kind);
        p.insert(QStringLiteral("file"), result.problem.file);
        p.insert(QStringLiteral("errno"), result.problem.error);
        p.insert(QStringLiteral("reason"), result.problem.reason);
        p.insert(QStringLiteral("archiverText"), result.problem.text);
        o.insert(QStringLiteral("failure"), p);
    } else {
        o.insert(QStringLiteral("failure"), QJsonValue());
    }
    o.insert(QStringLiteral("report"), result.report);
    if (result.read) {
        QJsonArray members;
        for (const Member& m : result.members) {
            QJsonObject j;
            j.insert(QStringLiteral("path"), m.path);
            j.insert(QStringLiteral("size"), static_cast<qint64>(m.size));
            j.insert(QStringLiteral("packedSize"), static_cast<qint64>(m.packedSize));
            j.insert(QStringLiteral("method"), m.method);
            members.append(j);
        }
        o.insert(QStringLiteral("members"), members);
    } else {
        o.insert(QStringLiteral("members"), QJsonValue());
    }
    if (!result.cacheFolder.isEmpty()) {
        QJsonObject c;
        c.insert(QStringLiteral("folder"), result.cacheFolder);
        c.insert(QStringLiteral("hits"), static_cast<qint64>(result.cacheHits));
        c.insert(QStringLiteral("misses"), static_cast<qint64>(result.cacheMisses));
        c.insert(QStringLiteral("note"), result.cacheNote.isEmpty() ? QJsonValue() : QJsonValue(result.cacheNote));
        o.insert(QStringLiteral("cache"), c);
    } else {
        o.insert(QStringLiteral("cache"), QJsonValue());
    }
    o.insert(QStringLiteral("size"), SizeOrNull(result.size));
    o.insert(QStringLiteral("sha256"), result.sha256.isEmpty() ? QJsonValue() : QJsonValue(result.sha256));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

}  // namespace Headless
