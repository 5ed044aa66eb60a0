#include "CommandText.h"

#include <limits>

namespace Build {

namespace {

// A switch's value: quoted after the switch when it holds a blank.
QString Blanks(const QString& text)
{
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

}  // namespace

QString Argument(const QString& text)
{
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t')) || text.startsWith(QLatin1Char('-')))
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
        + QStringLiteral("-gr") + Blanks(extractPath + QLatin1Char('\\') + name);
}

QString DeleteCommand(const QString& lhaPath, const QStringList& members)
{
    QString command = QStringLiteral("d ") + Argument(lhaPath);
    for (const QString& m : members)
        command += QLatin1Char(' ') + Argument(m);
    return command;
}

QString SelfExtractorCommand(const QString& lhaPath)
{
    return QStringLiteral("s -gwj4 ") + Argument(lhaPath) + QStringLiteral(" -d ");
}

int WithRoomForNames(int bufferBytes, const QString& command)
{
    const qint64 room = qint64(bufferBytes) + command.toLocal8Bit().size();
    return static_cast<int>(qMin<qint64>(room, std::numeric_limits<int>::max() / 2));
}

}  // namespace Build
