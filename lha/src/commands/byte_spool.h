// Bytes written once and read back by position: the first kHeld in memory,
// the rest in an unnamed temporary file, so that a list of a million
// entries costs a few KiB of memory and a short one touches no disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lha {

class ByteSpool {
public:
    static constexpr size_t kHeld = 64u << 10;

    ByteSpool() = default;
    ~ByteSpool();
    ByteSpool(const ByteSpool&) = delete;
    ByteSpool& operator=(const ByteSpool&) = delete;

    // Appends `n` bytes; false (errno set) when the temporary file cannot
    // be made or written: the spool then holds what it held before.
    bool append(const void* data, size_t n);
    uint64_t size() const { return flushed_ + held_.size(); }
    // Up to `n` bytes at `at` into `dst`: how many (fewer only at the
    // end), or -1 with errno set.
    int64_t read(uint64_t at, void* dst, size_t n) const;

private:
    std::string held_;            // the bytes from flushed_ on
    std::FILE* file_ = nullptr;   // the bytes before flushed_
    uint64_t flushed_ = 0;
};

}  // namespace lha
