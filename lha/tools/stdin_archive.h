// "-" as the archive: standard input, made readable by offset.
#pragma once

#include <cstdint>
#include <string>

namespace lha {

class StdinArchive {
public:
    StdinArchive() = default;
    ~StdinArchive();
    StdinArchive(const StdinArchive&) = delete;
    StdinArchive& operator=(const StdinArchive&) = delete;

    // A path the library can open (and open again) that reads what standard
    // input holds: standard input itself when it is a regular file read from
    // its start, else a copy in an unnamed temporary file (the readers seek).
    // False with `err` when standard input is a terminal or cannot be copied.
    bool open(std::string& err);
    const std::string& path() const { return path_; }
    uint64_t size() const { return size_; }
    bool copied() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
};

}  // namespace lha
