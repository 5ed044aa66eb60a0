// Removing the selected rows of a list in one pass.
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
int RemoveSelectedRows(QTreeWidget* list, const std::function<void(QTreeWidgetItem*)>& forget = {});
