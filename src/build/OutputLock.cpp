#include "OutputLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Build {

OutputLock::~OutputLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a build waiting on this file finds it gone
    // once it gets the lock, and starts over with a new one.
    ::unlink(name_.constData());
    ::close(fd_);
}

OutputLock::Result OutputLock::Acquire(const QString& lockFile, bool wait, int* error, const std::atomic<bool>* cancel)
{
    name_ = QFile::encodeName(lockFile);
    for (;;) {
        fd_ = ::open(name_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            *error = errno;
            return Result::Failed;
        }
        // With a cancel to watch, the wait asks again every 50 ms, so a
        // SIGTERM to a waiting build ends it at once.
        const bool poll = wait && cancel;
        int rc;
        for (;;) {
            rc = ::flock(fd_, LOCK_EX | (wait && !poll ? 0 : LOCK_NB));
            if (rc == 0)
                break;
            if (errno == EINTR)
                continue;
            if (!poll || errno != EWOULDBLOCK)
                break;
            if (cancel->load()) {
                ::close(fd_);
                fd_ = -1;
                return Result::Cancelled;
            }
            ::usleep(50 * 1000);
        }
        if (rc != 0) {
            *error = errno;
            ::close(fd_);
            fd_ = -1;
            return *error == EWOULDBLOCK ? Result::Busy : Result::Failed;
        }
        struct stat held {}, named {};
        if (::fstat(fd_, &held) == 0 && ::stat(name_.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return Result::Held;
        ::close(fd_);  // the build before removed this file: take the new one
        fd_ = -1;
    }
}

}  // namespace Build
