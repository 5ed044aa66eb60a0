// One build of an output at a time: an advisory lock (flock) on a hidden
// file beside the output. The lock goes with the process, so a killed build
// never leaves the output locked.
#pragma once

#include <QString>

namespace Build {

class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    enum class Result { Held, Busy, Failed };
    // wait: block until the other build is done; else Busy at once.
    Result Acquire(const QString& lockFile, bool wait, int* error);

private:
    int fd_ = -1;
};

}  // namespace Build
