// What a finished installer holds, read back with the archiver's own
// header reader: the members of the archive behind the stub, and the
// file's SHA-256, for --json and -v.
#pragma once

#include "build/KeptArchive.h"

#include <QList>
#include <QString>

namespace Headless {

using Member = Build::ArchiveMember;

// False when no archive is found or it cannot be read to its end.
bool InstallerMembers(const QString& exePath, QList<Member>* members);

// Lower-case hex; empty when the file cannot be read.
QString Sha256Of(const QString& path);

}  // namespace Headless
