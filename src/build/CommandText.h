// The three commands a build sends to the archiver, and their buffer sizes.
//
//   add   "u -+ -a1 -c1 -jp1 L $ ! files... "   every item followed by a blank
//   path  "n L Name -grExtractPath\Name"         one per file with an extraction path
//   self  "s -gwj4 L -d "                        ends with the blank
//
// A path that holds a blank would reach the archiver as two words, so such
// an argument is put in double quotes as a whole ("-grmy docs\b.txt" for the
// path command's target); every other argument goes in exactly as it is.
#pragma once

#include <QString>
#include <QStringList>

namespace Build {

// The argument as it goes into a command: in double quotes when it holds a
// blank or a tab, else unchanged.
QString Argument(const QString& text);

// members: the control files and the source files, in the order to pack.
QString AddCommand(const QString& lhaPath, const QStringList& members);
QString PathCommand(const QString& lhaPath, const QString& name, const QString& extractPath);
QString SelfExtractorCommand(const QString& lhaPath);

// Buffer bytes, terminating NUL included: 80 per row of the file list (rows
// left out of the add command count too) plus 1, and 81 for a path command.
constexpr int BytesPerRow = 80;
constexpr int ListBufferBytes(int rows) { return BytesPerRow * rows + 1; }
constexpr int PathBufferBytes = BytesPerRow + 1;

}  // namespace Build
