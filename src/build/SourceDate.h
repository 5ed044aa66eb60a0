// The time stamped on the control files, so that a build stores no clock
// time and the same inputs give the same archive bytes:
//   1. SOURCE_DATE_EPOCH, when set to a whole number of seconds >= 0;
//   2. else the newest last-write time among the source files that exist;
//   3. else FixedEpoch, which is also the earliest time 2. gives.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace Build {

// 1980-01-02 00:00:00 UTC: the DOS date-time of an LHA header cannot hold
// anything before 1980-01-01 local time, and a day's margin keeps every time
// zone inside the range.
constexpr qint64 FixedEpoch = 315619200;

qint64 ControlFileTime(const QStringList& sourceFiles);

}  // namespace Build
