// The name a save dialog settles on when the user typed a name without the
// extension the dialog is for: "みかんメモ" becomes "みかんメモ.qrnl", so the
// open dialog lists it again and an installer can be started by a double
// click.
#pragma once

#include <QString>

namespace SaveName {

// `extension` without the dot; empty leaves the path alone. The part of the
// file name after its last dot counts as an extension when it holds a
// letter: "notes.txt" and "setup.EXE" stay, while "viewer-1.0" is a version
// and gets the extension. Trailing dots and blanks, which Windows drops from
// a name anyway, go before the extension is added.
QString WithExtension(const QString& path, const QString& extension);

}  // namespace SaveName
