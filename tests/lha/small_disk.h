// A tmpfs of 128 KiB, mounted for a test's lifetime where the machine lets
// the test mount (root in a namespace that allows it), for writes that run
// out of room.
#pragma once

#include "support.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace lha_test {

class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at)
    {
        fs::create_directories(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=128k") == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace lha_test
