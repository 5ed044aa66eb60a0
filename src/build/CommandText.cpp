#include "CommandText.h"

namespace Build {

QString Argument(const QString& text)
{
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QString AddCommand(const QString& lhaPath, const QStringList& members)
{
    QString command = QStringLiteral("u -+ -a1 -c1 -jp1 ") + Argument(lhaPath) + QLatin1Char(' ');
    for (const QString& m : members)
        command += Argument(m) + QLatin1Char(' ');
    return command;
}

QString PathCommand(const QString& lhaPath, const QString& name, const QString& extractPath)
{
    return QStringLiteral("n ") + Argument(lhaPath) + QLatin1Char(' ') + Argument(name) + QLatin1Char(' ')
        + Argument(QStringLiteral("-gr") + extractPath + QLatin1Char('\\') + name);
}

QString SelfExtractorCommand(const QString& lhaPath)
{
    return QStringLiteral("s -gwj4 ") + Argument(lhaPath) + QStringLiteral(" -d ");
}

}  // namespace Build
