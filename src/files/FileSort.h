// Sorting the file list by a click on a column header.
#pragma once

class QTreeWidget;

namespace FileSort {

// Every click flips the order, whichever column is clicked, and sorts by the
// clicked column; the list stays in sorted mode from then on. The order
// before the first click counts as ascending, so the first click sorts
// descending. Columns compare as plain text (code units), dates rightly
// because of their fixed pattern; sizes compare by the byte count, which
// their text orders only up to the width of its field.
void ColumnClick(QTreeWidget* list, int column);

}  // namespace FileSort
