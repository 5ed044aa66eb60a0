// Where quorin-build reads the pack list from: a file, standard input ("-"),
// or a stream named like a file (/dev/stdin, a shell's <(generate)). A stream
// has no folder of its own, so its relative paths count from the working
// folder.
#pragma once

#include <QString>

class ProfileFile;

namespace Headless {

struct PackListInput {
    bool stream = false;  // read from a pipe or standard input, not a file
    QString path;         // the file's absolute path; empty for a stream
    QString folder;       // where its relative paths count from
};

// Reads `name` into `profile`. False with the reason (exit 3) when there is
// nothing to read or the text is no pack list (none of its sections).
bool ReadPackList(const QString& name, ProfileFile& profile, PackListInput* input, QString* reason);

}  // namespace Headless
