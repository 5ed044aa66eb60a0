// Where the installer of the document goes, as the window shows and
// proposes it. The pack list records a folder (PACK/PATH); an empty one
// means beside the pack list, and a relative one counts from the pack
// list's folder, as the relative file keys do and as quorin-build reads it.
#pragma once

#include <QString>

namespace ArchivePlace {

// The folder to use here. packListPath may be empty (an untitled document):
// then an empty folder is the current directory. A Windows path ("C:\...",
// "\\server\...") is not a relative one and stays as it is.
QString Folder(const QString& recorded, const QString& packListPath);

// folder and name joined by the separator the folder itself uses, so a
// Windows folder from a Windows-made list reads "C:\Out\setup.exe".
QString Shown(const QString& folder, const QString& name);

}  // namespace ArchivePlace
