// The job of one build, made in one place for the window's build command and
// quorin-build: each caller brings the rows as it knows them, and the job
// takes from them what follows (the control files' time).
#pragma once

#include "ArchiveBuild.h"

namespace Build {

struct JobSource {
    QString ExePath;          // the installer to write, absolute
    QString PreviousExePath;  // where the pack list recorded it before; may be empty
    QString PackListPath;     // empty for a pack list that is no file
    bool KeepLha = false;
    QList<SourceRow> Rows;    // in list order, missing files marked
};

// The control files' time counts only the rows whose file is present.
Job MakeJob(const JobSource& source);

}  // namespace Build
