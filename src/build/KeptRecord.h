// Which build left a kept LHA file. When a build keeps its LHA file beside
// the output, it writes beside it a record of the output and of the file
// as it left it (device, inode, size, modification and change times), so a
// later build of that output, from the window or from quorin-build,
// recognises the file as its own without the pack list's PACK entries. The
// change time moves with every write, rename or change of mode, so a file
// that anything else wrote, replaced or put there is never taken for it.
#pragma once

#include <QString>

namespace Build {

struct Places;

// The record's path: the lock file's, with ".kept" for ".lock".
QString KeptRecordPath(const Places& places);

// Writes the record of places.keptLha as it is now; removes it when the
// file is not there.
void RecordKept(const Places& places);

// The record says places.keptLha is exactly as a build of places.exe left it.
bool KeptByRecord(const Places& places);

}  // namespace Build
