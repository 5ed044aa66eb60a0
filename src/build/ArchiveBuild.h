// The build engine shared by the window's build command and quorin-build:
// it checks what it was given, records the archive in the pack list, writes
// the control files, sends the archiver its commands, puts the executable
// at exactly the chosen path and collects the report. It opens no window;
// the callers show what it returns.
//
// Order of a build:
//   1. refuse, before anything is written: an output that is a folder, the
//      pack list or a listed file; a listed file that cannot be read or is
//      no regular file; rows and set-up entries the command line or the
//      installer cannot carry (build/BuildChecks.h); nothing at all to
//      pack; a kept LHA file that no build of this output left (one is
//      known by the record it wrote beside it, build/KeptRecord.h, or, for
//      a file an older build kept, by the pack list's earlier output); a
//      malformed SOURCE_DATE_EPOCH;
//   2. lock the output (a second build of it waits or is told), remove what
//      killed builds of it left, make this build's private folder;
//   3. write the control files "$" and "!", composed when the job was made,
//      into the private folder;
//   4. load the archiver and hand it the member cache (build/MemberCache.h:
//      the same commands, the same bytes, less compressing), and tell it
//      not to wait for the disk for this scratch archive; drop from a
//      reused kept LHA file what the list no longer holds; add and path
//      commands in rounds (build/BuildRounds.h);
//      the self-extractor command; each only while the results so far are 0
//      and no cancel was asked;
//   5. write PACK/NAME and PACK/PATH to the pack list (unless told not to or
//      cancelled; also when step 3 or 4 stopped the build);
//   5a. with Job::SignCommand, sign the uninstaller part and the installer
//      (build/SignStep.h), before anything is placed;
//   6. rename the executable the archiver wrote to the chosen path; move the
//      LHA file beside it when kept, with the record that it is this
//      output's; remove the private folder - always;
//   7. the report: the answers in order, LF -> CR LF, the private folder's
//      paths shown as the user's (build/ReportPaths.h), then the keep
//      notice; a failed command's verdict names the file and the reason the
//      library noted (build/ArchiverProblem.h).
// Rows whose file is missing are left out of every command and named.
//
// A cancel (Job::Cancel) stops before the next command, or within one when
// the library reports progress; the library then keeps the archive it was
// rewriting as it was. A cancelled build places nothing, leaves the pack
// list and any earlier installer untouched, and removes its private folder
// and an LHA file it made; a reused kept LHA file goes back beside the
// output with the commands that had finished.
#pragma once

#include "ArchiverProblem.h"
#include "ControlFiles.h"
#include "document/FileKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

class UnlhaLibrary;

namespace Build {

struct Findings;

struct SourceRow {
    QString SourcePath;
    QString Name;
    QString ExtractPath;   // backslash-separated, relative; empty: the root
    bool Missing = false;  // left out of every command, still counted in the buffers
};

struct Job {
    QString ExePath;        // the executable to build; its folder and name
                            // are recorded in PACK
    QString PackListPath;   // the pack list whose PACK entries are written;
                            // empty: nothing is written
    bool WritePack = true;  // false leaves the pack list file untouched
    FileKeys::Mappings KeyMaps;  // a Windows PACK PATH is recorded through these
    QList<SourceRow> Rows;  // in list order
    // The control files, composed once from the set-up the caller shows
    // (the window's document, or quorin-build's pack list with its --set
    // changes) and carried through the whole build.
    ControlFileSet Control;
    bool KeepLha = false;
    QString PreviousExePath;  // the output the pack list recorded before: its
                              // kept LHA file is the one this build may reuse
    bool WaitForLock = false; // another build of this output: wait, or stop
    qint64 ControlFileTime = 0;  // seconds since 1970 UTC
    qint64 TimeLimit = -1;       // file times later than this are stored as
                                 // it (SOURCE_DATE_EPOCH); negative: none
    QString SourceDateProblem;   // a malformed SOURCE_DATE_EPOCH: refused
    uintptr_t Owner = 0;         // handed to the archiver
    // The whole build's progress in bytes (the files added, then the same
    // again for the self-extractor step) and the member being worked on.
    // Called on the archiver's threads, only when the library reports it.
    std::function<void(qint64 done, qint64 total, const QString& member)> Progress;
    const std::atomic<bool>* Cancel = nullptr;  // set from any thread to stop
    // The member cache's folder (MemberCache.h); empty: none. At most
    // CacheMaxBytes of entries (0: the library's default).
    QString CacheFolder;
    uint64_t CacheMaxBytes = 0;
    // What PreCheck found when the caller ran it just before (quorin-build
    // does, for its dry run and its warnings); null: the build runs it.
    const Findings* Checked = nullptr;
    // The signing hook's words (SignCommand.h); empty: nothing is signed.
    // Runs after the self-extractor command on the stub part and then on the
    // installer (SignStep.h); a failure places nothing.
    QStringList SignCommand;
};

enum class Stop {
    None,         // every command that was due ran; see Outcome::result
    Refused,      // the check refused the job: nothing was written
    Sources,      // a listed file cannot be read or is no regular file:
                  // nothing was written
    Busy,         // another build of this output is running: nothing was written
    Output,       // the chosen output cannot be used: no command was sent
    ControlFile,  // a control file could not be made: no command was sent
    Library,      // the archiver could not be loaded: no command was sent
    Cancelled,    // Job::Cancel: nothing was placed or written to the pack list
};

struct Outcome {
    Stop stop = Stop::None;
    int32_t result = 0;  // the last archiver result; 0 when every command succeeded
    bool placed = false; // the executable is at the chosen path
    bool recorded = false;  // PACK NAME and PATH were written into the pack list
    QString recordProblem;  // why they were not, when the build tried
    QString report;      // what the archiver said, ready for the result window
    QString verdict;     // one Japanese line: built, or not built and why
    QString message;     // every stop: the Japanese message to show
    QStringList leftOut; // rows left out because their file is missing
    QString failedFile;  // Stop::ControlFile
    QString reason;      // Stop::ControlFile, Stop::Library, Stop::Output: why
    QStringList warnings;  // what may not work as the user meant (the
                           // post-install command), in the UI's language
    ArchiverProblem problem;  // a failed command: what the archiver noted
    QString cacheNote;   // the cache folder could not be written: said once,
                         // in the UI's language; the build went on
    quint64 cacheHits = 0, cacheMisses = 0;  // members taken from the cache, compressed
    bool succeeded() const { return stop == Stop::None && result == 0 && placed; }
    // The result window's text: the verdict, the files left out, then the
    // archiver's report.
    QString WindowText() const;
};

// Runs one blocking archiver call. The window runs it on a worker thread and
// keeps its event loop going; by default it runs in place.
using CallRunner = std::function<void(const std::function<void()>& call)>;

// Text the window appends to the report when the LHA file is kept.
QString KeptLhaNotice();

// What step 1 finds, writing nothing: why the output cannot be used (empty
// when it can), listed files that cannot be read, every row and set-up
// entry the installer would refuse, and what may not work as written. The
// build stops on the first three in that order; a dry run lists them all.
struct Findings {
    QString output;
    QStringList sources;
    QStringList refused;
    QStringList warnings;
    bool clean() const { return output.isEmpty() && sources.isEmpty() && refused.isEmpty(); }
};
Findings PreCheck(const Job& job);

Outcome BuildArchive(const Job& job, UnlhaLibrary& archiver, const CallRunner& run = {});

}  // namespace Build
