// Planning and carrying out an install over an abstract file system, so
// the rules (safety, flags, temporary files) run on the host in tests.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "flags.h"
#include "log.h"
#include "payload.h"

namespace qsfx {

struct FileInfo {
    bool exists = false;
    bool is_dir = false;
    int64_t mtime = 0;      // Unix seconds, UTC
    uint32_t attributes = 0;
};

enum class Answer { Yes, No, Cancel };

// What the install needs from the system. Paths are UTF-8 Windows paths.
class Platform {
public:
    virtual bool stat(const std::string& path, FileInfo& out) = 0;
    virtual bool make_dir(const std::string& path) = 0;   // one level
    // Opens a new temporary file beside `final_path`; null on failure.
    virtual lha::ByteSink* begin_file(const std::string& final_path, std::string& temp_path) = 0;
    // Closes the file from begin_file(); stamps it with `mtime` when keep.
    virtual bool end_file(lha::ByteSink* f, bool keep, int64_t mtime) = 0;
    // Moves the finished temporary file over `final_path` (clearing a
    // read-only bit first).
    virtual bool replace(const std::string& temp, const std::string& final_path) = 0;
    virtual void remove(const std::string& path) = 0;
    virtual void remove_dir(const std::string& path) = 0;   // only if empty
    virtual bool set_attributes(const std::string& path, uint32_t attrs) = 0;
    virtual int64_t local_to_utc(int64_t local_seconds) = 0;
    virtual Answer ask_overwrite(const std::string& path) = 0;
    // After a failed replace(): true when another program holds `path`
    // open, with the names of those programs in `holders` where the system
    // can tell ("" where it cannot).
    virtual bool in_use(const std::string& path, std::string& holders) = 0;
    // Yes: try again (the user closed the program); Cancel: the user gave
    // up; No: nobody can be asked (silent modes), the install fails.
    virtual Answer ask_in_use(const std::string& path, const std::string& holders) = 0;
    // Returns false when the user cancelled.
    virtual bool progress(uint64_t done, uint64_t total) = 0;
protected:
    ~Platform() = default;
};

struct PlanItem {
    const Entry* entry;
    std::string rel;      // relative path, backslashes
    std::string target;   // install folder + rel
};

struct Plan {
    std::vector<PlanItem> files, dirs;
    std::vector<std::string> refused;   // "name: reason"
};

// Checks every member path and maps it under `install_dir`: unsafe paths,
// the uninstaller's own file names and two members on one file are refused.
// Nothing may be written when `refused` is not empty.
Plan make_plan(const Payload& p, const std::string& install_dir);

struct InstallResult {
    ExitCode code = kExitOk;               // kExitOk, kExitCancelled or kExitFailed
    std::vector<std::string> files;        // written, relative
    std::vector<std::string> fresh;        // of those, the ones that did not exist before
    std::vector<std::string> dirs;         // created by us, relative, parents first
    std::vector<std::string> parents;      // created above the install folder, absolute, outermost first
    bool made_root = false;                // the install folder itself was created
};

// Creates folders and writes files as the plan says, obeying `opt`. The
// payload must have been verified before.
InstallResult run_plan(lha::ByteSource& src, const Plan& plan, const std::string& install_dir,
                       const Options& opt, Platform& fs, Log& log);

// Creates `dir` and its missing parents; appends what it created to `made`.
bool make_dirs(Platform& fs, const std::string& dir, std::vector<std::string>* made);

}  // namespace qsfx
