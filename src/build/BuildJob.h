// The job of one build, made in one place for the window's build command and
// quorin-build: each caller brings the rows as it knows them and the set-up
// it shows, and the job takes from them what follows (the control files,
// composed once here and carried through the build; their time; the source
// date).
#pragma once

#include "ArchiveBuild.h"
#include "SourceDate.h"

class ProfileFile;

namespace Build {

struct JobSource {
    QString ExePath;          // the installer to write, absolute
    QString PreviousExePath;  // where the pack list recorded it before; may be empty
    QString PackListPath;     // empty for a pack list that is no file
    bool KeepLha = false;
    QList<SourceRow> Rows;    // in list order, missing files marked
};

// `setup`: the set-up sections the control files are made from (the window's
// document written into a profile in memory, or the pack list quorin-build
// read). The control files' time counts only the rows whose file is present.
Job MakeJob(const JobSource& source, const ProfileFile& setup, const SourceDate& date = SourceDateFromEnvironment());

}  // namespace Build
