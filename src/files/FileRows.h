// The rows of the file list: one per file to pack, keyed by its full path,
// in the list's order, which is the order they are saved and packed in.
//
// A list may hold a hundred thousand files, so a row is plain data behind
// the view, a few hundred bytes: the texts of its columns are made when they
// are shown, its folder text is shared with the other rows of that folder,
// and its type name and picture with every file of its kind. The key index
// gives a row's position from its path; it follows every change of order.
#pragma once

#include "FileIconList.h"
#include "FileRowFormat.h"
#include "KeyIndex.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace FileInfo {
struct Facts;
}

class FileRows : public QAbstractTableModel {
    Q_OBJECT
public:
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
    static constexpr int MissingIcon = 1;

    struct Row {
        QString SourcePath;   // the key
        QString Name;
        QString ExtractPath;
        // The key the row was read with from a pack list; empty for a row
        // the user added (see LoadedKeys).
        QString LoadedKey;
        // What the last refresh found on disk; a row not refreshed yet has
        // none of it and the picture index 0.
        qint64 Size = -1;     // -1: none
        qint64 Created = 0;   // FileRowFormat stamps, 0: none
        qint64 Modified = 0;
        qint32 Folder = 0;    // index of the folder's text, 0: none
        quint16 Kind = 0;     // index of the type name, 0: none
        quint16 IconIndex : 15 = 0;  // in Icons(): MissingIcon, or 2 and up
        quint16 Newer : 1 = 0;       // the freshness check's mark
    };

    explicit FileRows(QObject* parent = nullptr);
    ~FileRows() override;

    int Count() const { return int(rows_.size()); }
    const Row& At(int position) const { return rows_[size_t(position)]; }
    // Position of the row with that key; -1 when there is none.
    int Find(const QString& sourcePath) const;

    // Appends the rows whose key is not listed yet, in their order, in one
    // step; a key given twice is added once, in its first place. Returns the
    // position of each given row, new or already listed.
    QList<int> Append(std::vector<Row> rows);
    // Appends one row unless its key is listed; its position either way.
    int Add(const QString& sourcePath, const QString& name);
    void Clear();

    void SetName(int position, const QString& name);
    void SetExtractPath(int position, const QString& path);
    void SetLoadedKey(int position, const QString& key);
    // What a refresh found: folder, size, type, dates and picture of a file
    // that is there; the missing-file picture and no facts otherwise. Name,
    // mark and extraction path stay.
    void SetFacts(int position, const FileInfo::Facts& facts);
    // The same for many rows at once; facts[i] is for positions[i]. A
    // position no longer in the list is passed over.
    void SetFacts(const QList<int>& positions, const std::vector<FileInfo::Facts>& facts);
    // Marks each row whose last-write stamp is later than the given one and
    // clears the others' marks; whether any row is marked.
    bool MarkNewer(qint64 exeStamp);

    // Removes the rows at these positions (in any order, repeats allowed),
    // keeping the others in their order; how many went.
    int Remove(QList<int> positions);

    // Sorts by a column, stably, comparing what the column shows (sizes by
    // their byte count, a missing file first). Sorted mode stays on for rows
    // added later (SortAgain). Whether any row moved.
    bool Sort(int column, Qt::SortOrder order);
    // In sorted mode, sorts by the last column and order again.
    bool SortAgain();
    // The column of sorted mode, -1 while it is off; a load turns it off.
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }

    // Counts every change of the rows' positions: a position taken under one
    // count names the same row while the count is unchanged.
    quint64 OrderCount() const { return orderCount_; }

    FileIconList& Icons() { return icons_; }
    const FileIconList& Icons() const { return icons_; }
    QString TypeName(int kind) const { return typeNames_.value(kind); }
    QString FolderText(int folder) const { return folderNames_.value(folder); }

    // The texts of a row as the list shows them.
    QString Text(int position, int column) const;

    // ---- the view's side ---------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Every row went at once (a load, an emptied document).
    void Cleared();

private:
    void Fill(Row& row, const FileInfo::Facts& facts);
    void Reindex();
    // Moves the rows into the order given as old positions, keeping the
    // view's selection and current row with them.
    void Reorder(const std::vector<int>& order);
    int FolderIndex(QStringView folder);
    void Announce(int position, int column);

    std::vector<Row> rows_;
    KeyIndex byKey_;
    quint64 orderCount_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    FileIconList icons_;
    // Kinds: the type name's index and the picture's, by FileInfo's kind.
    struct KindRef {
        int kind;
        int icon;
    };
    QHash<QString, KindRef> kinds_;
    // Type names, each once: many kinds share one.
    QStringList typeNames_{QString()};
    QHash<QString, int> typeIndex_;
    // Folders' texts, each once, and their indices by text.
    QStringList folderNames_{QString()};
    QHash<QString, int> folders_;
    int lastFolder_ = 0;
    FileRowFormat::LocalStamps stamps_;
};
