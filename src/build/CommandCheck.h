// The post-install command ($Command) as the installer will start it: after
// the path variables are expanded it takes the first word (blanks separate,
// "..." quotes) as the program, except that a program part led by a path
// variable is one path up to the first blank after the variable. What would
// keep it from starting as written is a warning: the build still runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Build {

// Each warning one line in the UI's language naming the command.
QStringList CommandWarnings(const QString& command);

// The same for the command the set-up file "$" carries (its last $Command).
QStringList SetupCommandWarnings(const QByteArray& setupFile);

}  // namespace Build
