// What a file path must not hold to be listed and built: the pack list keeps
// each file as one "path=name" line, and the archiver's command line splits
// at line breaks and groups at double quotes. Shared by adding, dropping and
// the build's check, so all three refuse the same paths with the same words.
//
//   "="       the pack list would cut the key at it
//   CR, LF    the pack list and the command line would break the line
//   NUL       ends the text the archiver receives
//   "\"       a Windows separator: reloads as folder and name
//   """       the command line would end the quoted word at it
#pragma once

#include <QString>
#include <QStringList>

namespace ListedPath {

bool CanBeListed(const QString& path);

// "first 20 items, then the count of the rest": the style of every message
// that names refused rows.
QString NameRows(const QString& lead, const QStringList& items);

// The message for paths CanBeListed refused.
QString RefusedMessage(const QStringList& paths);

}  // namespace ListedPath
