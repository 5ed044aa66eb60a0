#include "PathTools.h"

#include <QLineEdit>

namespace PathTools {
void SelectAll(QLineEdit* box)
{
    if (box)
        box->selectAll();
}
}  // namespace PathTools
