// The build engine shared by the window's build command and quorin-build:
// it records the archive in the pack list, writes the control files, sends
// the add, path and self-extractor commands, cleans up and collects the
// report. It opens no window; the callers show what it returns.
//
// Order of a build:
//   1. delete the old "!" and "$" in the archive's folder;
//   2. write PACK/NAME and PACK/PATH to the pack list (unless told not to);
//   3. write the control files from the pack list's set-up sections;
//   4. load the archiver; add command; path commands; self-extractor command,
//      each only while the results so far are 0; an executable the archiver
//      wrote under another case of the chosen name gets the chosen name;
//   5. delete "!" and "$", and the LHA file unless it is kept - always;
//   6. the report: the answers in order, LF -> CR LF, then the keep notice.
// A control file that cannot be made, or an archiver that cannot be loaded,
// stops the build before any command; step 5 still runs.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class UnlhaLibrary;

namespace Build {

struct SourceRow {
    QString SourcePath;
    QString Name;
    QString ExtractPath;   // backslash-separated, relative; empty: the root
    bool Missing = false;  // left out of the add command, still counted in its buffer
};

struct Job {
    QString ExePath;        // the executable to build
    QString ArchiveFolder;  // its folder: where the control files go
    QString ArchiveName;    // its name, recorded in PACK
    QString PackListPath;   // empty: nothing is written and the set-up reads empty
    bool WritePack = true;  // false leaves the pack list file untouched
    QList<SourceRow> Rows;  // in list order
    bool KeepLha = false;
    qint64 ControlFileTime = 0;  // seconds since 1970 UTC
    uintptr_t Owner = 0;         // handed to the archiver
};

enum class Stop {
    None,         // every command that was due ran; see Outcome::result
    ControlFile,  // a control file could not be made: no command was sent
    Library,      // the archiver could not be loaded: no command was sent
};

struct Outcome {
    Stop stop = Stop::None;
    int32_t result = 0;  // the last archiver result; 0 when every command succeeded
    QString report;      // what the archiver said, ready for the result window
    QString failedFile;  // Stop::ControlFile
    QString reason;      // Stop::ControlFile, Stop::Library: why
    bool succeeded() const { return stop == Stop::None && result == 0; }
};

// Runs one blocking archiver call. The window runs it on a worker thread and
// keeps its event loop going; by default it runs in place.
using CallRunner = std::function<void(const std::function<void()>& call)>;

// Text the window appends to the report when the LHA file is kept.
QString KeptLhaNotice();

Outcome BuildArchive(const Job& job, UnlhaLibrary& archiver, const CallRunner& run = {});

}  // namespace Build
