/*
 * Creates a file that gets its final name in a folder only at commit. create() opens an unnamed
 * file, or a temporary named one where the file system has no unnamed files; an empty temp_ tells
 * commit() which of the two it has. commit() first tries to take the name without overwriting, and
 * replaces an existing entry by renaming over it. Until then the destructor discards the file. The
 * folder's descriptor is borrowed and must stay open as long as the object.
 */
#include "fs/folder_file.h"

#include "text/say.h"
#include "text/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lha {
namespace {

// Shared by the whole process, so that threads writing to the same folder get different temporary
// names.
std::atomic<unsigned> g_serial{0};
// Linking by the descriptor itself needs a capability on older kernels;
// after the first refusal the link goes through /proc instead.
std::atomic<bool> g_no_empty_path{false};

std::string temp_name()
{
    return ".qlha" + std::to_string(::getpid()) + "-" + std::to_string(g_serial.fetch_add(1));
}

// Does not follow a link in the last part, so a link is seen as itself.
bool is_link_or_folder(int dir_fd, const char* name)
{
    struct stat st;
    return ::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode));
}

std::string errno_message() { return system_reason(errno); }

}  // namespace

// Closing is enough to discard an unnamed file; a temporary name has to be removed as well.
FolderFile::~FolderFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlinkat(dir_fd_, temp_.c_str(), 0);
}

bool FolderFile::create(int dir_fd, const std::string& name, const std::string& shown, std::string& err)
{
    dir_fd_ = dir_fd;
    name_ = name;
    shown_ = shown;
    fd_ = ::openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        return true;
    // Other errors, such as a folder without write permission, would stop a named file too, so
    // they are reported at once.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {   // no unnamed files here
        for (int tries = 0; tries < 100; ++tries) {
            const std::string t = temp_name();
            fd_ = ::openat(dir_fd, t.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                temp_ = t;
                return true;
            }
            if (errno != EEXIST)
                break;
        }
    }
    err = tr("cannot create a file beside %s: %s", shown, errno_message());
    return false;
}

// Fails with EEXIST when `as` is taken, as linkat never overwrites; commit() relies on that errno.
bool FolderFile::link_unnamed(const char* as)
{
    if (!g_no_empty_path.load(std::memory_order_relaxed)) {
        if (::linkat(fd_, "", dir_fd_, as, AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
        g_no_empty_path.store(true, std::memory_order_relaxed);
    }
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
    return ::linkat(AT_FDCWD, proc, dir_fd_, as, AT_SYMLINK_FOLLOW) == 0;
}

bool FolderFile::commit(std::string& err, bool replace)
{
    bool named;
    if (temp_.empty()) {
        named = link_unnamed(name_.c_str());
    } else {
        named = ::renameat2(dir_fd_, temp_.c_str(), dir_fd_, name_.c_str(), RENAME_NOREPLACE) == 0;
        if (named)
            temp_.clear();
        else if (errno == EINVAL)   // no RENAME_NOREPLACE: take the checked path below
            errno = EEXIST;
    }
    bool fresh = named;
    if (!named) {
        if (errno != EEXIST) {
            err = tr("cannot write %s: %s", shown_, errno_message());
            return false;
        }
        struct stat st;
        // Without `replace`, an existing entry is told through existed_ alone and `err` stays
        // untouched. The descriptor and any temporary name are kept for the destructor to clear
        // up.
        if (!replace && ::fstatat(dir_fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            existed_ = true;
            return false;
        }
        if (is_link_or_folder(dir_fd_, name_.c_str())) {
            err = tr("refused, the target exists as a link or folder");
            return false;
        }
        // An unnamed file cannot be linked over an existing entry, so it first gets a temporary
        // name; the rename below then swaps it in as one step. A file that already has a temporary
        // name skips this loop.
        for (int tries = 0; temp_.empty() && tries < 100; ++tries) {
            const std::string t = temp_name();
            if (link_unnamed(t.c_str()))
                temp_ = t;
            else if (errno != EEXIST)
                break;
        }
        if (temp_.empty() || ::renameat(dir_fd_, temp_.c_str(), dir_fd_, name_.c_str()) != 0) {
            err = tr("cannot replace %s: %s", shown_, errno_message());
            return false;
        }
        temp_.clear();
    }
    const int fd = fd_;
    // Given up before the close, whose failure must not lead the destructor to close the number
    // again.
    fd_ = -1;
    if (::close(fd) != 0) {
        err = tr("cannot write %s: %s", shown_, errno_message());
        // Only a name that was new is removed; after a replacement the old file is already gone.
        if (fresh)
            ::unlinkat(dir_fd_, name_.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace lha
