#include "ListedPath.h"

#include <QCoreApplication>

namespace ListedPath {

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ListedPath)
};
}  // namespace

bool CanBeListed(const QString& path)
{
    for (const QChar c : path) {
        if (c == u'=' || c == u'\r' || c == u'\n' || c == u'\0' || c == u'\\' || c == u'"')
            return false;
    }
    return true;
}

QString NameRows(const QString& lead, const QStringList& items)
{
    // A drop of a whole tree can refuse thousands; the box names the first
    // ones and counts the rest.
    constexpr qsizetype Shown = 20;
    QString text = lead;
    for (qsizetype i = 0; i < items.size() && i < Shown; ++i)
        text += u'\n' + items[i];
    if (items.size() > Shown)
        text += u'\n' + Text::tr("ほか %n 件", nullptr, int(items.size() - Shown));
    return text;
}

QString RefusedMessage(const QStringList& paths)
{
    // Line breaks inside a path would break the list of names apart.
    QStringList shown;
    for (QString p : paths)
        shown << p.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\0', QStringLiteral("\\0"));
    return NameRows(Text::tr("パスに「=」「\\」「\"」、改行またはNUL文字を含むファイルは追加できません。"), shown);
}

}  // namespace ListedPath
