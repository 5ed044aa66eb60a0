#include "fs/write_lock.h"

#include "fs/file_io.h"
#include "text/say.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace lha {
namespace {

using Clock = std::chrono::steady_clock;

// flock with a deadline (none when `forever`).
bool lock_until(int fd, bool forever, Clock::time_point deadline)
{
    if (forever) {
        while (::flock(fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

WriteLock::~WriteLock()
{
    if (fd_ >= 0)
        ::close(fd_);   // releases the lock
}

bool WriteLock::acquire(const std::string& archive, int wait_seconds, std::string& err)
{
    const bool forever = wait_seconds < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(forever ? 0 : wait_seconds);
    for (;;) {
        bool folder = false;
        int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) {
            folder = true;
            fd = ::open(parent_dir(archive).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                err = tr("cannot open the folder of %s: %s", archive, errno_text());
                return false;
            }
        } else if (fd < 0) {
            err = tr("cannot open %s: %s", archive, errno_text());
            return false;
        }
        if (!lock_until(fd, forever, deadline)) {
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) {
                fd_ = fd;   // no locks on this file system: write unlocked, as without this class
                return true;
            }
            const bool busy = errno == EWOULDBLOCK || errno == EINTR || errno == 0;
            if (!busy)
                err = tr("cannot lock %s: %s", archive, errno_text());
            else if (wait_seconds == 0)
                err = folder ? tr("another process is creating an archive in the folder of %s (not waiting: -jw0)", archive)
                             : tr("another process is writing %s (not waiting: -jw0)", archive);
            else
                err = folder ? tr("another process is creating an archive in the folder of %s, waited %s s", archive, wait_seconds)
                             : tr("another process is writing %s, waited %s s", archive, wait_seconds);
            ::close(fd);
            return false;
        }
        struct stat held, now;
        const bool exists = ::stat(archive.c_str(), &now) == 0;
        if (folder ? !exists
                   : (exists && ::fstat(fd, &held) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)) {
            fd_ = fd;
            return true;
        }
        ::close(fd);   // replaced or created meanwhile: lock what is there now
    }
}

}  // namespace lha
