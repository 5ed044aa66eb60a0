#include "stdin_archive.h"
#include "text/say.h"
#include "text/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lha {
namespace {

std::string temp_folder()
{
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

// An unnamed file in the temporary folder; where O_TMPFILE is not
// supported, a named one removed at once.
int unnamed_file()
{
    const std::string dir = temp_folder();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string name = dir + "/quorin-lha-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

}  // namespace

StdinArchive::~StdinArchive()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool StdinArchive::open(std::string& err)
{
    if (::fcntl(0, F_GETFD) < 0) {   // else the copy could get descriptor 0
        err = tr("standard input is closed");
        return false;
    }
    if (::isatty(0)) {
        err = tr("will not read an archive from a terminal (standard input)");
        return false;
    }
    struct stat st;
    if (::fstat(0, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(0, 0, SEEK_CUR) == 0) {
        size_ = static_cast<uint64_t>(st.st_size);
        path_ = "/proc/self/fd/0";
        return true;
    }
    fd_ = unnamed_file();
    if (fd_ < 0) {
        err = tr("cannot make a temporary file in %s for standard input: %s", temp_folder(), system_reason(errno));
        return false;
    }
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(0, buf.data(), buf.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = tr("cannot read standard input: %s", system_reason(errno));
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd_, buf.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                err = tr("cannot copy standard input to %s: %s", temp_folder(), system_reason(errno));
                return false;
            }
            done += w;
        }
        size_ += static_cast<uint64_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    return true;
}

}  // namespace lha
