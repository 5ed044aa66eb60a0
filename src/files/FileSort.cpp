/*
 * Turns a header click into a sort of the list's rows, then marks the same column and order on the
 * header.
 */
#include "FileSort.h"

#include "FileListView.h"

#include <QHeaderView>

namespace FileSort {

bool ColumnClick(FileListView* list, int column)
{
    FileRows& rows = list->Rows();
    const bool again = rows.SortColumn() == column;
    // Clicks on column 2, then 2, 2 and 5 sort ascending, descending, ascending, ascending.
    const Qt::SortOrder order =
        again && rows.SortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool moved = rows.Sort(column, order);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, order);
    return moved;
}

}  // namespace FileSort
