// The rows of the file list: one per file to pack, keyed by its full path.
// A QTreeWidget has no keys of its own, so the key index lives beside the
// list; every change of rows goes through these functions to keep it true.
#pragma once

#include <QString>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace FileRows {

enum Column {
    ColName = 0,         // "ファイル名": Name, the name inside the archive
    ColFolder = 1,       // "パス"
    ColNewer = 2,        // "*" when newer than the built executable
    ColSize = 3,         // "サイズ"
    ColType = 4,         // "種類"
    ColCreated = 5,      // "作成日時"
    ColModified = 6,     // "更新日時"
    ColExtractPath = 7,  // "展開先パス", backslash-separated, relative
    ColumnCount = 8
};

// Picture index of a file that was not found at its last refresh.
constexpr int MissingIcon = 1;

QString SourcePath(const QTreeWidgetItem* row);
QString Name(const QTreeWidgetItem* row);
QString ExtractPath(const QTreeWidgetItem* row);
void SetExtractPath(QTreeWidgetItem* row, const QString& path);
int IconIndex(const QTreeWidgetItem* row);
void SetIconIndex(QTreeWidgetItem* row, int index);
// The size column: the byte count as shown and as it sorts; none for a
// missing file.
void SetSize(QTreeWidgetItem* row, std::optional<qint64> bytes);
// "*" when the file is newer than the built executable, else empty.
QString NewerMark(const QTreeWidgetItem* row);
void SetNewerMark(QTreeWidgetItem* row, bool newer);
// The last-write time as the row shows it; empty for a missing file.
QString Modified(const QTreeWidgetItem* row);

// The row with that key, or nullptr.
QTreeWidgetItem* Find(QTreeWidget* list, const QString& sourcePath);
// Appends a row; the caller has made sure the key is not there yet.
QTreeWidgetItem* Add(QTreeWidget* list, const QString& sourcePath, const QString& name);
// Removes and deletes the row.
void Remove(QTreeWidget* list, QTreeWidgetItem* row);
// Drops the row from the key index only; for a caller that takes rows out
// of the list itself and deletes them.
void Forget(QTreeWidget* list, const QTreeWidgetItem* row);
void Clear(QTreeWidget* list);

}  // namespace FileRows
