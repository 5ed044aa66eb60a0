#include "ReportPaths.h"

#include <QRegularExpression>

#include <algorithm>

namespace Build {

namespace {

// The shortest head and tail a cut form must keep to count as that path:
// shorter pieces would match any path.
constexpr qsizetype MinHead = 8;
constexpr qsizetype MinTail = 4;

// The path with a continuation break allowed between any two characters,
// and a blank where the line was broken at one.
QRegularExpression Wrapped(const QString& path)
{
    QString pattern;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i > 0)
            pattern += QStringLiteral("(?:\\r?\\n  )?");
        pattern += path[i] == u' ' ? QStringLiteral("(?: |\\r?\\n  )") : QRegularExpression::escape(QString(path[i]));
    }
    return QRegularExpression(pattern);
}

// "head...tail" of `path` around each "..." of `line`.
QString Uncut(QString line, const PathShown& p)
{
    const QString dots = QStringLiteral("...");
    for (qsizetype k = line.indexOf(dots); k >= 0; k = line.indexOf(dots, k + 1)) {
        const qsizetype after = k + dots.size();
        qsizetype head = std::min(k, p.archiver.size() - 1);
        while (head >= MinHead && line.mid(k - head, head) != p.archiver.left(head))
            --head;
        qsizetype tail = std::min(line.size() - after, p.archiver.size() - 1);
        while (tail >= MinTail && line.mid(after, tail) != p.archiver.right(tail))
            --tail;
        if (head >= MinHead && tail >= MinTail && head + tail < p.archiver.size()) {
            line.replace(k - head, head + dots.size() + tail, p.user);
            k = k - head + p.user.size() - 1;
        }
    }
    return line;
}

}  // namespace

QString ShowUserPaths(QString report, QList<PathShown> paths)
{
    std::sort(paths.begin(), paths.end(),
              [](const PathShown& a, const PathShown& b) { return a.archiver.size() > b.archiver.size(); });
    for (const PathShown& p : paths) {
        if (p.archiver.isEmpty() || p.archiver == p.user)
            continue;
        report.replace(p.archiver, p.user);
        report.replace(Wrapped(p.archiver), p.user);
        report = Uncut(report, p);
    }
    return report;
}

}  // namespace Build
