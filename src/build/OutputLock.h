// One build of an output at a time: an advisory lock (flock) on a hidden
// file beside the output, removed when the build ends. The lock goes with
// the process, so a killed build never leaves the output locked (only the
// empty file, which the next build takes over).
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace Build {

class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    enum class Result { Held, Busy, Failed, Cancelled };
    // wait: until the other build is done, or `cancel` is set (Cancelled);
    // else Busy at once.
    Result Acquire(const QString& lockFile, bool wait, int* error, const std::atomic<bool>* cancel = nullptr);

private:
    int fd_ = -1;
    QByteArray name_;
};

}  // namespace Build
