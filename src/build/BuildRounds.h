// The add command stores bare names (-jp1), so two listed files of the same
// name would land on one member. They go in rounds instead: round k holds
// the k-th file of every group of equal names (names compared as the
// archiver compares them), files with an extraction path first in each
// group. Each round's add is followed by its path commands, which move the
// members just added out of the way of the next round; a file for the
// install root comes last, so no later add replaces it. With unique names
// there is one round: every file in list order.
#pragma once

#include <QList>
#include <QString>

namespace Build {

struct RoundRow {
    QString name;
    bool hasPath = false;
};

// Row indices per round, each round in list order.
QList<QList<int>> PlanRounds(const QList<RoundRow>& rows);

}  // namespace Build
