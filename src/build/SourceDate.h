// The build's source date, so that a build stores no clock time and the same
// inputs give the same archive bytes from any checkout:
//   - SOURCE_DATE_EPOCH, a whole number of seconds >= 0, when set: the
//     control files' time, and the latest file time stored (a file changed
//     later, as a fresh checkout leaves every file, is stored at it, as
//     tar --clamp-mtime does);
//   - else the control files get the newest last-write time among the
//     source files that exist, and file times are stored as they are;
//   - else FixedEpoch, which is also the earliest time either gives.
// Set but malformed ("abc", "-5", "1e9") is a problem the build refuses.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Build {

// 1980-01-02 00:00:00 UTC: the DOS date-time of an LHA header cannot hold
// anything before 1980-01-01 local time, and a day's margin keeps every time
// zone inside the range.
constexpr qint64 FixedEpoch = 315619200;

struct SourceDate {
    bool set = false;
    qint64 seconds = 0;  // when set
    QString problem;     // set but malformed: why, in the UI's language
};

// Reads SOURCE_DATE_EPOCH; `text` stands in for the environment's value.
SourceDate ParseSourceDate(const QString& text, bool present);
SourceDate SourceDateFromEnvironment();

qint64 ControlFileTime(const QStringList& sourceFiles, const SourceDate& date);
// The same with the environment's source date.
qint64 ControlFileTime(const QStringList& sourceFiles);

}  // namespace Build
