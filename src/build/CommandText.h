// The three commands a build sends to the archiver, and their buffer sizes.
//
//   add   "u -+ -a1 -c1 -jp1 L $ ! files... "   every item followed by a blank
//   path  "n L Name -grExtractPath\Name"         one per file with an extraction path
//   self  "s -gwj4 L -d "                        ends with the blank
//
//   delete "d L members..."                   drops what a kept LHA file no
//                                             longer lists
//
// A path that holds a blank would reach the archiver as two words, and a
// name that begins with "-" would be read as a switch, so such an argument
// is put in double quotes as a whole; the archiver takes a word that begins
// with a quote as a name. The path command's target is quoted after its
// switch (-gr"my docs\b.txt"). Every other argument goes in exactly as it is;
// the build refuses text holding quotes or line breaks before it gets here.
#pragma once

#include <QString>
#include <QStringList>

namespace Build {

// The argument as it goes into a command: in double quotes when it holds a
// blank or a tab or begins with "-", else unchanged.
QString Argument(const QString& text);

// members: the control files and the source files, in the order to pack.
QString AddCommand(const QString& lhaPath, const QStringList& members);
QString PathCommand(const QString& lhaPath, const QString& name, const QString& extractPath);
QString SelfExtractorCommand(const QString& lhaPath);
QString DeleteCommand(const QString& lhaPath, const QStringList& members);

// Buffer bytes, terminating NUL included: 80 per line the answer may hold
// plus 1, and 81 for a path command. The add and self-extractor commands
// count every row of the file list (rows left out too) and the control files.
constexpr int BytesPerRow = 80;
constexpr int ListBufferBytes(int rows) { return BytesPerRow * rows + 1; }
constexpr int PathBufferBytes = BytesPerRow + 1;

// The archiver's lines carry whole names, so a line with a long name needs
// more than its 80 bytes: a buffer also gets the bytes of the names its
// answer may repeat (the command's own words are a bound on them).
int WithRoomForNames(int bufferBytes, const QString& command);

}  // namespace Build
