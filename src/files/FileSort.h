// Sorting the file list by a click on a column header.
#pragma once

class FileListView;

namespace FileSort {

// The first click on a column sorts it ascending, the next click on the same
// column flips the order, and a click on another column starts that one
// ascending again. Columns compare as plain text (code units), dates rightly
// because of their fixed pattern; sizes compare by the byte count, which
// their text orders only up to the width of its field. The header shows the
// column and order; the list stays in sorted mode from then on. Whether any
// row moved: the rows' order is the pack order.
bool ColumnClick(FileListView* list, int column);

}  // namespace FileSort
