// Writes the document into a profile file. The sections, keys and the order
// in which they are written are what the installer set-up reads; the build
// copies the "SET", "CLASS", "GROUP" and "TELOP" values from the file as they
// stand.
#pragma once

#include "document/PackList.h"

class ProfileFile;

namespace PackListWriter {

// Writes every entry of the document, in this order: the files; the Set
// fields up to "$Command"; the associations; "$GroupTitle"; the Start-menu
// entries; the notice lines; the archive name and folder.
void Write(const PackList& doc, ProfileFile& file);

// A single-line setting made only of blanks is not written.
bool IsBlank(const QString& text);
// The notice text as saved: one trailing CR LF removed. The window shows the
// text without it after a save.
QString TelopForSave(const QString& telop);
// The "FILE" value of a row: ExtractPath + "\" + Name, or Name alone.
QString FileValue(const PackFile& row);

} // namespace PackListWriter
