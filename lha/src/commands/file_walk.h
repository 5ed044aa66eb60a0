// The files a and u store, one at a time: the named files, the matches of
// a wildcard pattern, and everything under a named folder, in an order that
// depends only on the names (each folder sorted). Only the folders being
// walked are held, so a million files cost no more than a few.
#pragma once

#include "commands/report.h"
#include "fs/file_io.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace lha {

struct NewFile {
    std::string file;     // host path
    std::string member;   // '/' separated
    FileInfo info;        // info.is_dir: stored as a directory entry
};

class FileWalk {
public:
    // `args`: the FILES of the command. An argument that names a file or a
    // folder is taken as it is; one that does not and holds '*', '?' or
    // '[' is a pattern, matched in its folder as a shell would (sorted; a
    // leading dot only by a leading dot).
    FileWalk(const std::vector<std::string>& args, bool flat) : args_(args), flat_(flat) {}

    // The next file; false at the end. What cannot be stored is reported
    // to `r` as an error, and the walk goes on with the rest (failed() is
    // then true).
    bool next(NewFile& f, Report& r);
    bool failed() const { return failed_; }

private:
    struct Folder {
        std::string path, member;
        std::vector<std::string> names;   // sorted
        size_t next = 0;
        std::pair<dev_t, ino_t> id;
    };
    bool take(const std::string& path, const std::string& member, NewFile& f, Report& r);
    bool next_argument(Report& r);
    bool error(Report& r, const std::string& text);

    const std::vector<std::string>& args_;
    const bool flat_;
    size_t arg_ = 0;
    std::vector<std::pair<std::string, std::string>> matches_;   // (path, member) of a pattern
    size_t match_ = 0;
    std::vector<Folder> folders_;   // the folders being walked, outermost first
    bool failed_ = false;
};

// The member name of a path named on the command line (without folders
// with `flat`); false with `why`.
bool member_name_for(const std::string& arg, bool flat, std::string& member, std::string& why);

}  // namespace lha
