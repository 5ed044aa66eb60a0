#include "BuildJob.h"

#include "SourceDate.h"

namespace Build {

Job MakeJob(const JobSource& source)
{
    Job job;
    job.ExePath = source.ExePath;
    job.PreviousExePath = source.PreviousExePath;
    job.PackListPath = source.PackListPath;
    job.KeepLha = source.KeepLha;
    job.Rows = source.Rows;
    QStringList packed;
    for (const SourceRow& row : job.Rows) {
        if (!row.Missing)
            packed << row.SourcePath;
    }
    job.ControlFileTime = ControlFileTime(packed);
    return job;
}

}  // namespace Build
