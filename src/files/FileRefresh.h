// Filling a file row's display columns and picture from the file on disk.
#pragma once

class FileIconList;
class QTreeWidgetItem;

namespace FileRefresh {

// A missing file gets the missing-file picture and blank columns; its name,
// mark and extraction path stay. A found file gets folder, size, type, dates
// and its picture (equal pictures share one index of the list).
void RefreshFileRow(QTreeWidgetItem* row, FileIconList& icons);

}  // namespace FileRefresh
