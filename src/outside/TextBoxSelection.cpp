#include "TextBoxSelection.h"

#include <QLineEdit>

namespace TextBoxSelection {
void SelectAll(QLineEdit* box)
{
    if (box)
        box->selectAll();
}
}  // namespace TextBoxSelection
