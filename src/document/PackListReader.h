// Reads a pack list file into the document. Reading never fails: whatever
// does not fit is skipped, so a damaged file gives the entries that could be
// read.
#pragma once

#include "document/PackList.h"

#include <QList>
#include <QString>

class ProfileFile;

namespace PackListReader {

// One "key=value" entry of a section.
struct Piece {
    QString key;
    QString value;
};

// The entries of a section in file order, duplicates included; entries
// without "=" are left out. The key ends at the first "=".
QList<Piece> Pieces(const ProfileFile& file, const QString& section);

// Replaces the document with the file's content. ArchiveName and
// ArchiveFolder keep their values unless the file names them (not empty),
// so a pack list without "PACK" keeps those of the document before it.
//  - "FILE": a key seen before keeps its first row.
//  - "SET": keys match exactly, with case; a later entry wins; each "$Flag"
//    adds its bits; "$AskRegist" counts by its presence.
//  - "CLASS", "GROUP": the value split at ","; missing fields empty, extra
//    ones dropped, an empty value gives no row.
//  - "TELOP": each value followed by CR LF, in file order.
void Read(const ProfileFile& file, PackList& doc);

} // namespace PackListReader
