// The archiver names the build's private folder; the user knows the output
// they chose. These put the user's paths back into the archiver's report,
// in each form a path takes there: whole, cut in the middle to fit a line
// ("head...tail"), or broken onto a continuation line ("\n  ").
#pragma once

#include <QList>
#include <QString>

namespace Build {

struct PathShown {
    QString archiver;  // as the archiver was told it
    QString user;      // as the user knows it
};

// Replaces every form of each `archiver` path by its `user` path, the
// longest paths first. A cut form is taken only when both its head and its
// tail are at least a few characters of the same path.
QString ShowUserPaths(QString report, QList<PathShown> paths);

}  // namespace Build
