#include "fs/temp_file.h"

#include "fs/file_io.h"
#include "test_seams.h"
#include "caller/durability.h"
#include "caller/problem.h"
#include "text/say.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

namespace lha {
namespace {

constexpr char kPrefix[] = ".~quorin-";
constexpr char kSuffix[] = ".tmp";
constexpr size_t kRandomChars = 6;

std::string random_temp_name()
{
    static std::mutex mu;
    static std::mt19937_64 rng{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s = kPrefix + std::to_string(::getpid()) + "-";
    std::lock_guard<std::mutex> lk(mu);
    for (size_t i = 0; i < kRandomChars; ++i)
        s += kChars[rng() % (sizeof kChars - 1)];
    return s + kSuffix;
}

// The process id in a name of our pattern; false for any other name.
bool parse_temp_name(std::string_view name, pid_t& pid)
{
    const size_t pre = sizeof kPrefix - 1, suf = sizeof kSuffix - 1;
    if (name.size() < pre + 1 + 1 + kRandomChars + suf || name.compare(0, pre, kPrefix) != 0 ||
        name.compare(name.size() - suf, suf, kSuffix) != 0)
        return false;
    const size_t dash = name.size() - suf - kRandomChars - 1;
    if (name[dash] != '-' || dash == pre || dash - pre > 9)
        return false;
    long v = 0;
    for (size_t i = pre; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        v = v * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < dash + 1 + kRandomChars; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    pid = static_cast<pid_t>(v);
    return v > 0;
}

// A folder is cleaned on the first temporary file made in it, and again
// only after a while: x makes one per member.
void clean_folder_now_and_then(const std::string& dir)
{
    static std::mutex mu;
    static std::map<std::string, std::chrono::steady_clock::time_point> last;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> lk(mu);
        auto it = last.find(dir);
        if (it != last.end() && now - it->second < std::chrono::minutes(1))
            return;
        if (last.size() > 4096)
            last.clear();
        last[dir] = now;
    }
    remove_leftover_temp_files(dir);
}

mode_t current_umask()
{
    // Read, not set: umask() would change it for every thread for a moment.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found)
            return static_cast<mode_t>(mask);
    }
    static std::mutex mu;
    std::lock_guard<std::mutex> lk(mu);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void sync_folder(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

size_t remove_leftover_temp_files(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    const int dfd = ::dirfd(d);
    const pid_t self = ::getpid();
    size_t removed = 0;
    while (dirent* e = ::readdir(d)) {
        pid_t pid = 0;
        if (!parse_temp_name(e->d_name, pid) || pid == self)
            continue;
        if (::kill(pid, 0) == 0 || errno == EPERM)
            continue;   // its process still runs
        // The lock tells a live writer in another pid namespace apart.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(dfd, e->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

TempFile::~TempFile()
{
    if (named_ && !done_)
        ::unlink(path_.c_str());
    if (fd_ >= 0)
        ::close(fd_);
}

bool TempFile::create(const std::string& target, std::string& err, Use use)
{
    target_ = target;
    use_ = use;
    dir_ = parent_dir(target);
    clean_folder_now_and_then(dir_);
    if (!(seams::kOn && seams::named_temp_files())) {
        fd_ = ::open(dir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            path_ = "/proc/self/fd/" + std::to_string(fd_);
            if (::access(path_.c_str(), F_OK) == 0) {
                ::flock(fd_, LOCK_EX);   // for the moment it has a name
                return true;
            }
            ::close(fd_);   // without /proc it could not be linked in
            fd_ = -1;
        }
    }
    return create_named(err);
}

bool TempFile::create_named(std::string& err)
{
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = dir_ + "/" + random_temp_name();
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX);
            path_ = name;
            named_ = true;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    note_problem(Problem::Write, target_, errno);
    err = tr("cannot create a file beside %s: %s", target_, errno_text());
    return false;
}

bool TempFile::write(const void* data, size_t n)
{
    if (!pwrite_at(pos_, data, n))
        return false;
    pos_ += n;
    return true;
}

bool TempFile::pwrite_at(uint64_t offset, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        if (fd_ < 0) {
            errno = EBADF;
            return false;
        }
        const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            note_problem(Problem::Write, target_, fd_ < 0 ? EBADF : errno);
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
    return true;
}

bool TempFile::truncate_at(uint64_t size)
{
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        note_problem(Problem::Write, target_, errno);
        return false;
    }
    pos_ = size;
    return true;
}

bool TempFile::seek_end_at(uint64_t pos)
{
    pos_ = pos;
    return true;
}

bool TempFile::apply_mode()
{
    struct stat old;
    if (use_ == Replace && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Owner first: a change of owner clears the set-id bits.
        struct stat mine;
        if (::fstat(fd_, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not ours to give away: the archive gets our owner, as any rewrite by us would.
        }
        return ::fchmod(fd_, old.st_mode & 07777) == 0;
    }
    return ::fchmod(fd_, 0666 & ~current_umask()) == 0;
}

bool TempFile::link_over_target(std::string& err)
{
    if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST) {
        note_problem(Problem::Write, target_, errno);
        err = tr("cannot create %s: %s", target_, errno_text());
        return false;
    }
    // Something is there: give the file a name of ours, then rename that
    // over it, which replaces it in one step.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = dir_ + "/" + random_temp_name();
        if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (::rename(name.c_str(), target_.c_str()) != 0) {
            const int e = errno;
            ::unlink(name.c_str());
            errno = e;
            note_problem(Problem::Write, target_, errno);
            err = tr("cannot replace %s: %s", target_, errno_text());
            return false;
        }
        return true;
    }
    note_problem(Problem::Write, target_, errno);
    err = tr("cannot replace %s: %s", target_, errno_text());
    return false;
}

bool TempFile::commit(std::string& err)
{
    if (fd_ < 0) {
        note_problem(Problem::Write, target_, EBADF);
        err = tr("cannot write %s", target_);
        return false;
    }
    apply_mode();
    if (use_ == Replace && sync_on() && ::fsync(fd_) != 0) {
        note_problem(Problem::Write, target_, errno);
        err = tr("cannot write %s: %s", target_, errno_text());
        return false;
    }
    if (named_) {
        // Closed first, so a late write error shows before anything is replaced.
        const int rc = ::close(fd_);
        fd_ = -1;
        if (rc != 0) {
            note_problem(Problem::Write, target_, errno);
            err = tr("cannot write %s: %s", target_, errno_text());
            return false;
        }
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            note_problem(Problem::Write, target_, errno);
            err = tr("cannot replace %s: %s", target_, errno_text());
            return false;
        }
    } else {
        if (!link_over_target(err))
            return false;
        ::close(fd_);
        fd_ = -1;
    }
    done_ = true;
    if (use_ == Replace && sync_on())
        sync_folder(dir_);
    return true;
}

}  // namespace lha
