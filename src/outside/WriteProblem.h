// Why a file could not be written, in the user's words. The common causes are
// told from the state of the disk, which says the same in every locale; any
// other cause is passed on as the system reported it.
#pragma once

#include <QString>

namespace WriteProblem {

// path: the file that was to be written; bytes: how much was to go in;
// systemText: the system's own words, used when no common cause fits.
QString Reason(const QString& path, qint64 bytes, const QString& systemText);

}  // namespace WriteProblem
