// Selection helpers for text boxes; the widget side of what PathTools does
// for plain text.
#pragma once

class QLineEdit;

namespace TextBoxSelection {
// Selects the whole text of the box; a null box is left alone.
void SelectAll(QLineEdit* box);
}
