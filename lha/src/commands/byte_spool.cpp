/*
 * Collects appended bytes in a string and moves the whole string to a temporary file once it
 * reaches kHeld. flushed_ divides the two: lower positions are read from the file, later ones from
 * memory. Nothing here locks, so threads must not append and read at once.
 */
#include "commands/byte_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace lha {

ByteSpool::~ByteSpool()
{
    if (file_)
        std::fclose(file_);
}

bool ByteSpool::append(const void* data, size_t n)
{
    const size_t before = held_.size();
    held_.append(static_cast<const char*>(data), n);
    if (held_.size() < kHeld)
        return true;
    if (!file_ && !(file_ = std::tmpfile())) {
        held_.resize(before);
        return false;
    }
    // Written by position: the stream's own buffer and offset stay unused.
    const int fd = fileno(file_);
    // pwrite may take fewer bytes than asked, so it goes on from where it stopped.
    for (size_t done = 0; done < held_.size();) {
        const ssize_t k = ::pwrite(fd, held_.data() + done, held_.size() - done, static_cast<off_t>(flushed_ + done));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            if (k == 0)
                errno = ENOSPC;
            held_.resize(before);   // what reached the file is written again next time
            return false;
        }
        done += static_cast<size_t>(k);
    }
    // Moved on after the last byte is written, so a failed append leaves the old boundary.
    flushed_ += held_.size();
    held_.clear();
    return true;
}

int64_t ByteSpool::read(uint64_t at, void* dst, size_t n) const
{
    if (at >= size())
        return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size() - at));
    char* out = static_cast<char*>(dst);
    size_t done = 0;
    // With 65536 bytes flushed, a read of 10 at 65530 takes 6 here and 4 from memory below.
    while (at + done < flushed_ && done < n) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(n - done, flushed_ - (at + done)));
        const ssize_t k = ::pread(fileno(file_), out + done, want, static_cast<off_t>(at + done));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            if (k == 0)
                errno = EIO;   // shorter than what was written to it
            return -1;
        }
        done += static_cast<size_t>(k);
    }
    if (done < n)
        std::memcpy(out + done, held_.data() + (at + done - flushed_), n - done);
    return static_cast<int64_t>(n);
}

}  // namespace lha
