// The signing hook of quorin-build --sign 'CMD {}': the command is split into
// words here, never by a shell, and "{}" in a word is replaced by the path
// of the file to sign, so a path with blanks, quotes or a leading "-" stays
// one argument and is never read as shell syntax.
#pragma once

#include <QString>
#include <QStringList>

namespace Build {

// Splits `text` as a shell would split words, without expanding anything:
// blanks and tabs separate; '…' keeps everything inside as it is; "…" keeps
// everything but \" and \\, which give " and \; outside quotes a backslash
// takes the next character as it is. False with a Japanese reason when a
// quote is not closed, nothing is left, or no word holds "{}".
bool ParseSignCommand(const QString& text, QStringList* words, QString* reason);

// The words with every "{}" replaced by `path`; the first is the program.
QStringList SignArguments(const QStringList& words, const QString& path);

}  // namespace Build
