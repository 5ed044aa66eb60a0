// The placement tree's three 16x16 pictures, drawn here.
#pragma once

#include <QPixmap>

namespace MeltPictures {

// Indices of the pictures, as the tree's nodes refer to them.
enum Index { ClosedFolder = 1, OpenFolder = 2, Document = 3 };

QPixmap Picture(Index index);

}  // namespace MeltPictures
