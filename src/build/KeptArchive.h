// The members of a kept LHA file, read with the archiver's own header
// reader, so the build can drop from it what is no longer in the list.
#pragma once

#include <QString>
#include <QStringList>

namespace Build {

// Member paths with "\" between folders. False when the file cannot be read
// as an LHA archive to its end; then it is not reused.
bool KeptMembers(const QString& lhaPath, QStringList* paths);

// The key the archiver compares member names by: "/" and "\" alike, ASCII
// letters without case.
QString MemberKey(const QString& path);

}  // namespace Build
