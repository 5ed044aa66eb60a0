// The file list lsvFile: a report view over the rows (FileRows), which
// FileRefresh fills from disk. The view keeps the selection and the current
// row; the commands that act on selected rows ask it for their positions.
#pragma once

#include "FileRefresh.h"
#include "FileRows.h"

#include <QList>
#include <QTreeView>

class FileListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr, FileRefresh::Reader read = &FileInfo::Gather);
    ~FileListView() override;

    FileRows& Rows() { return rows_; }
    const FileRows& Rows() const { return rows_; }
    FileRefresh& Refresh() { return refresh_; }

    // Positions of the selected rows, in list order.
    QList<int> SelectedPositions() const;
    bool IsSelected(int position) const;
    void Select(int position, bool on = true);
    // The current row; -1 when there is none.
    int CurrentPosition() const;
    void SetCurrent(int position);
    // The row Modify starts from: the current row when it is selected, else
    // the first selected one; -1 when none is selected.
    int SelectedRow() const;

    // Removes the selected rows; how many went. The current row stays
    // current; a removed current row passes to the first row kept after it,
    // else to the last one kept before it, and that row is selected.
    int RemoveSelected();

    // Scrolls the row into view, as rows just added are.
    void ShowRow(int position);

private:
    FileRows rows_;
    FileRefresh refresh_;
};
