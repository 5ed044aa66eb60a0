#include "PathVariables.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace PathVariables {

void InsertAtCaret(QWidget* control, const QString& text)
{
    // As if typed: a selection is replaced, the caret ends after the text.
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (!line->isReadOnly())
            line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        if (!plain->isReadOnly())
            plain->insertPlainText(text);
    }
}

}  // namespace PathVariables
