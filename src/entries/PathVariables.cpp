#include "PathVariables.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace PathVariables {

void AppendTo(QWidget* control, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(line->text() + text);
        line->setCursorPosition(int(line->text().size()));
        line->deselect();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        // Inserted at the end, so the rest of the text stays as it is.
        plain->moveCursor(QTextCursor::End);
        plain->insertPlainText(text);
        plain->moveCursor(QTextCursor::End);
    }
}

}  // namespace PathVariables
