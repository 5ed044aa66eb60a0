// A file written into a folder held open by its descriptor, that gets its
// name only when it is complete.
//
// It is made without a name (O_TMPFILE) and linked in as its name, so a new
// file costs one change of the folder and no temporary name. Where the file
// system has no unnamed files it is made under a temporary name and renamed.
// A file already at the name is replaced by a rename. Nothing is synced: a
// crash can lose only what was being extracted, which the archive still
// holds, and an old file the command was told to replace (an fsync per file
// made extracting 30,000 small files 9 times slower, and replacing them 10
// times). A link or a folder at the name is refused.
// Permissions are 0666 less the umask, applied by the kernel at creation.
#pragma once

#include <string>

namespace lha {

class FolderFile {
public:
    FolderFile() = default;
    ~FolderFile();
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    // `shown` names the target in messages.
    bool create(int dir_fd, const std::string& name, const std::string& shown, std::string& err);
    int fd() const { return fd_; }
    // Names the file; false with `err` when it is refused or fails (the file
    // is then gone and what was at the name is unchanged). With `replace`
    // false, a name that exists is left as it is: false with existed() true.
    bool commit(std::string& err, bool replace = true);
    bool existed() const { return existed_; }

private:
    bool link_unnamed(const char* as);
    int fd_ = -1;
    int dir_fd_ = -1;
    bool existed_ = false;
    std::string name_, shown_, temp_;   // temp_: the temporary name, if any
};

}  // namespace lha
