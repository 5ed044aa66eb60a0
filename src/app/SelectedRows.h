// The selected rows of a list: the one a command acts on, and removing them
// in one pass.
#pragma once

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Takes every row out at once, deletes the selected ones and puts the others
// back in their order: removing rows one by one costs a pass over the list
// per row, which freezes the window for tens of thousands of rows.
// forget runs for each selected row before it is deleted. The current row
// stays current; a removed current row passes to the first row kept after
// it, else to the last kept before it, as a list does when its rows go one
// by one from the bottom. Returns the number of rows removed.
// The row Modify changes: the current row when it is selected, else the
// first selected one; null when none is selected.
QTreeWidgetItem* SelectedRow(const QTreeWidget* list);

int RemoveSelectedRows(QTreeWidget* list, const std::function<void(QTreeWidgetItem*)>& forget = {});
