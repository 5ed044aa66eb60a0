// What one run of quorin-build found and did, gathered for its two ways of
// saying it: lines for people (the plan of a dry run and of -v) and one
// JSON document for machines (--json).
#pragma once

#include "InstallerContents.h"

#include "build/ArchiverProblem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Headless {

// A file as the plan puts it into the installer.
struct PlannedFile {
    QString place;   // "doc\readme.txt"; "$" and "!" for the control files
    QString source;  // empty for the control files
    qint64 size = -1;  // of the source; -1 when unknown
};

struct BuildResult {
    bool dryRun = false;
    int exitCode = 0;
    QString verdict;  // "built", "ready" (a dry run that would build), "failed"
    QString message;  // the Japanese line: built, or why not
    QString output;
    QList<PlannedFile> planned;
    QStringList missing;   // listed files that do not exist
    QStringList problems;  // what the pre-checks refuse, and a failed
                           // command's problem as one line
    Build::ArchiverProblem problem;  // what the archiver noted of a failure
    QStringList warnings;
    QString report;        // what the archiver said
    bool read = false;     // the finished installer was read back
    QList<Member> members;
    qint64 size = -1;
    QString sha256;
    QString cacheFolder;   // empty: no member cache
    quint64 cacheHits = 0, cacheMisses = 0;
    QString cacheNote;     // the folder could not be written
};

// The plan: output, each file and where it goes, then the missing files,
// the problems and the warnings when there are any.
QString PlanText(const BuildResult& result);

// Raised when a field changes meaning or goes; a new field leaves it.
constexpr int JsonSchemaVersion = 2;

// One JSON object, UTF-8, ending in a newline.
QByteArray JsonText(const BuildResult& result);

}  // namespace Headless
