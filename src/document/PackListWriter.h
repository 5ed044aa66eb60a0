// Writes the document into a profile file. The sections, keys and the order
// in which they are written are what the installer set-up reads.
//
// The file may hold the list as it was read: then what the document still
// reads the same stays as it stands, byte for byte (blanks, duplicates,
// keys and sections the program does not know, lines it could not read),
// and only what changed is written, in the place it stood. A new key goes
// after the keys that come before it in the order below, a list (files,
// associations, Start-menu entries, notice lines) that changed is written
// where its first entry stood, keeping its lines that did not change.
#pragma once

#include "document/PackList.h"

#include <QStringList>

class ProfileFile;

namespace PackListWriter {

// Writes every entry of the document, in this order into a new file: the
// files; the Set fields up to "$Publisher"; the associations;
// "$GroupTitle"; the Start-menu entries; the notice lines; the archive name
// and folder. Returns the rows whose key no text can carry (a "=" in the
// path): those are not written.
QStringList Write(const PackList& doc, ProfileFile& file);

// PACK NAME and PATH alone, each line left as it stands when it holds the
// value already.
void WritePack(ProfileFile& file, const QString& name, const QString& folder);

// One "SET" key set to `value` for good: its first line gets the value, any
// later ones go (they would win, or add their bits), a missing key goes in
// its place in the order of writing.
void SetSetting(ProfileFile& file, const QString& key, const QString& value);

// A single-line setting made only of blanks is not written.
bool IsBlank(const QString& text);
// The notice text as saved: one trailing CR LF removed. The window shows the
// text without it after a save.
QString TelopForSave(const QString& telop);
// The "FILE" value of a row: ExtractPath + "\" + Name, or Name alone.
QString FileValue(const PackFile& row);

} // namespace PackListWriter
