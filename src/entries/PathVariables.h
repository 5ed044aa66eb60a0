// The six path variables both path-variable menus offer. They are plain text
// to this program: never expanded, carried as typed into the pack list and
// the installer's set-up, which resolves them on the target machine.
#pragma once

#include <QString>

#include <array>

class QWidget;

namespace PathVariables {

// By menu index: mnuP[i] shows Names[i] and puts exactly that text in.
inline constexpr std::array<const char*, 6> Names = {
    "%WORK%", "%WinDir%", "%SystemDir%", "%WinRoot%", "%ProgramFiles%", "%Search%",
};

inline QString Name(int index) { return QString::fromLatin1(Names.at(size_t(index))); }

// Puts text in at the control's caret as typing would: a selection is
// replaced, and the caret ends right after the text, with nothing selected.
// A control without editable text (a button, a check box, none) is left
// alone.
void InsertAtCaret(QWidget* control, const QString& text);

}  // namespace PathVariables
