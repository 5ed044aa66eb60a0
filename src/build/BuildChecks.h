// What the build refuses before it writes anything or calls the archiver:
// rows whose names would change the archiver's command or that the
// installer would refuse on the user's customer's machine, and set-up
// entries that would let the installer touch what it did not make. The
// path rules are the installer's own (stub/core/pathsafe); what it has no
// rule for yet lives here. Every problem is one line "reason: what", and
// the window shows them in one message.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Build {

struct SourceRow;

// Characters, names, same final place (extraction path and name compared
// without case, as Windows does) and the installer's own files.
QStringList RowProblems(const QList<SourceRow>& rows);

// The set-up file "$" as the installer reads it (UTF-8 lines): $Class key
// fields, $GroupTitle and the menu and title of $Group entries.
QStringList SetupProblems(const QByteArray& setupFile);

// The one message for the problems found, in the style of the add refusal.
QString ProblemsMessage(const QStringList& problems);

}  // namespace Build
