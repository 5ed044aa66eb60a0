#include "OutputLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Build {

OutputLock::~OutputLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
}

OutputLock::Result OutputLock::Acquire(const QString& lockFile, bool wait, int* error)
{
    const QByteArray name = QFile::encodeName(lockFile);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        *error = errno;
        return Result::Failed;
    }
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return Result::Held;
    *error = errno;
    ::close(fd_);
    fd_ = -1;
    return *error == EWOULDBLOCK ? Result::Busy : Result::Failed;
}

}  // namespace Build
