// The members of a kept LHA file, read with the archiver's own header
// reader, so the build can drop from it what is no longer in the list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Build {

struct ArchiveMember {
    QString path;  // folders joined by "\", as the pack list names places
    uint64_t size = 0;
    uint64_t packedSize = 0;
    QString method;  // "-lh5-"
};

// The members of the LHA archive in `path`, read to its end marker; with
// `behindProgram`, of the archive behind the program it starts with (an
// installer). False when no archive is found or it cannot be read to its end.
bool ArchiveMembers(const QString& path, bool behindProgram, QList<ArchiveMember>* members);

// Member paths with "\" between folders. False when the file cannot be read
// as an LHA archive to its end; then it is not reused.
bool KeptMembers(const QString& lhaPath, QStringList* paths);

// The key the archiver compares member names by: "/" and "\" alike, ASCII
// letters without case.
QString MemberKey(const QString& path);

}  // namespace Build
