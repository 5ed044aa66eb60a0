// Reads a pack list file into the document. Reading never fails: whatever
// does not fit is skipped, so a damaged file gives the entries that could be
// read, and every line that was skipped or read other than it stands is a
// problem with its line number, for the window and quorin-build to show.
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
// without "=" are left out. The key ends at the first "=", without the
// blanks around it.
QList<Piece> Pieces(const ProfileFile& file, const QString& section);

// Something in the file that the document does not show as it stands.
struct Problem {
    int line = 0;  // from 1; 0 for the file as a whole
    QString text;  // in the user's words

    friend bool operator==(const Problem&, const Problem&) = default;
};
using Problems = QList<Problem>;

// Replaces the document with the file's content. ArchiveName and
// ArchiveFolder keep their values unless the file names them (not empty),
// so a pack list without "PACK" keeps those of the document before it.
// Keys and values lose the blanks around them, as the old profile reader
// read them; the notice lines keep theirs.
//  - "FILE": a key seen before keeps its first row; an empty value is the
//    file's own name at the install root (FileEntryText.h).
//  - "SET": the installer's key table (stub/core/control_text.h): keys
//    match exactly, with case; a later text entry wins; each "$Flag" adds
//    its bits; "$AskRegist" counts by its presence.
//  - "CLASS", "GROUP": the value split at ","; missing fields empty, extra
//    ones dropped, an empty value gives no row.
//  - "TELOP": each value followed by CR LF, in file order.
// `problems`, when given, gets what was skipped, read twice or cannot work
// (an entry whose file is not listed), in line order.
void Read(const ProfileFile& file, PackList& doc, Problems* problems = nullptr);

// "list.qrnl:12: text", as compilers name a place; with a severity,
// "list.qrnl:12: 警告: text".
QString ProblemText(const QString& fileLabel, const Problem& problem, const QString& severity = {});

} // namespace PackListReader
