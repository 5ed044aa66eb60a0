#include "BuildJob.h"

#include "ControlFiles.h"

namespace Build {

Job MakeJob(const JobSource& source, const ProfileFile& setup, const SourceDate& date)
{
    Job job;
    job.ExePath = source.ExePath;
    job.PreviousExePath = source.PreviousExePath;
    job.PackListPath = source.PackListPath;
    job.KeepLha = source.KeepLha;
    job.Rows = source.Rows;
    job.Control = ComposeControlFiles(setup);
    QStringList packed;
    for (const SourceRow& row : job.Rows) {
        if (!row.Missing)
            packed << row.SourcePath;
    }
    job.ControlFileTime = ControlFileTime(packed, date);
    job.TimeLimit = date.set ? date.seconds : -1;
    job.SourceDateProblem = date.problem;
    return job;
}

}  // namespace Build
