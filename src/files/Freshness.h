// Which listed files are newer than the executable last built.
#pragma once

#include <QCoreApplication>
#include <QString>

class FileRows;
class QLabel;

namespace Freshness {

// The status panels the check writes.
struct Panels {
    QLabel* exeName = nullptr;
    QLabel* exeDate = nullptr;
    QLabel* info = nullptr;
};

// In the language in force when it is called.
inline QString NewerNotice() { return QCoreApplication::translate("Freshness", "自己解凍ファイルよりも新しいファイルがあります"); }

// With no archive name only the notice is cleared. When the executable is
// not there (or is a folder or hidden) its path is shown and the old date
// and marks stay. Otherwise a row is newer when its modified time, as the
// row shows it, is later than the executable's as the panel shows it: both
// are fixed-width, year to second, so text order is time order. Reads no
// file per row.
void CheckFreshness(FileRows& rows, const QString& archiveFolder, const QString& archiveName, const Panels& panels);

}  // namespace Freshness
