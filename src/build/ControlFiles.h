// The installer's two control files, made from the pack list's sections in
// the one way the installer and the window read them
// (stub/core/control_text.h):
//   "!"  the notice text: the value of every TELOP entry, as it stands;
//   "$"  the set-up: every SET entry from its first "$" (one line for a key
//        given twice, all $Flag lines' bits in one), then a $Class line for
//        every CLASS entry and a $Group line for every GROUP entry with a
//        value, in that order of sections.
// Lines are UTF-8 and end with CR LF, as the installer reads them
// (docs/control-files.md). A file is made only when its sections are not all
// empty, and then even if no entry qualifies.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ProfileFile;

namespace Build {

QString NoticeFilePath(const QString& archiveFolder);  // folder + "/!"
QString SetupFilePath(const QString& archiveFolder);   // folder + "/$"

struct ControlFileResult {
    bool ok = true;
    QString failedFile;  // the file that could not be created or written
    QString reason;      // in Japanese (build/SystemReason)
};

// What the two files hold, made before anything is written so the build can
// check the set-up first.
struct ControlFileSet {
    bool hasNotice = false;
    bool hasSetup = false;
    QByteArray notice;
    QByteArray setup;
};

ControlFileSet ComposeControlFiles(const ProfileFile& profile);

// Writes the files of `set` into archiveFolder; as below.
ControlFileResult WriteControlFiles(const ControlFileSet& set, const QString& archiveFolder, qint64 stampSeconds);

// Writes the files into archiveFolder, replacing files of the same names,
// and stamps both with stampSeconds (seconds since 1970 UTC) so that no
// clock time reaches the archive. When a file cannot be made, neither file
// is left behind.
ControlFileResult WriteControlFiles(const ProfileFile& profile, const QString& archiveFolder,
                                    qint64 stampSeconds);

}  // namespace Build
