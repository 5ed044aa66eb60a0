#include "BuildRounds.h"

#include "KeptArchive.h"

#include <QHash>

#include <algorithm>

namespace Build {

QList<QList<int>> PlanRounds(const QList<RoundRow>& rows)
{
    // Place of each row within its group: rows with a path count first.
    QHash<QString, int> withPath;
    for (const RoundRow& r : rows) {
        if (r.hasPath)
            ++withPath[MemberKey(r.name)];
    }
    QHash<QString, int> seenWith, seenWithout;
    QList<int> roundOf(rows.size());
    int rounds = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString key = MemberKey(rows[i].name);
        const int k = rows[i].hasPath ? seenWith[key]++ : withPath.value(key) + seenWithout[key]++;
        roundOf[i] = k;
        rounds = std::max(rounds, k + 1);
    }
    QList<QList<int>> out(rounds);
    for (qsizetype i = 0; i < rows.size(); ++i)
        out[roundOf[i]].append(static_cast<int>(i));
    return out;
}

}  // namespace Build
