/*
 * Reads host files by offset and answers questions about paths. Both readers use pread, which
 * leaves the descriptor's file position alone, and loop over short reads; they differ at the end
 * of the file, where read_exactly fails and FileSource::read_at returns the smaller count. The
 * name helpers work on the text alone, while resolve_links asks the file system at each step.
 */
#include "fs/file_io.h"

#include "text/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lha {

std::string errno_text() { return system_reason(errno); }

bool read_exactly(int fd, void* dst, size_t n, uint64_t offset)
{
    auto* p = static_cast<uint8_t*>(dst);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
        offset += static_cast<uint64_t>(r);
    }
    return true;
}

// When stat fails the defaults stand, so a path that cannot be reached looks the same as a missing
// one.
FileInfo stat_path(const std::string& path)
{
    FileInfo fi;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return fi;
    fi.exists = true;
    fi.is_dir = S_ISDIR(st.st_mode);
    fi.is_regular = S_ISREG(st.st_mode);
    fi.size = static_cast<uint64_t>(st.st_size);
    fi.mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
    // Judged by the mode bits alone: 0444 is read-only, 0644 is not, whoever is asking.
    fi.read_only = (st.st_mode & 0222) == 0;
    return fi;
}

FileSource::~FileSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileSource::open(const std::string& path, bool writable)
{
    fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd_);
        // Back to -1, or the destructor would close the same number again.
        fd_ = -1;
        errno = EISDIR;
        return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

int64_t FileSource::read_at(uint64_t offset, void* dst, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, static_cast<char*>(dst) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

std::string parent_dir(const std::string& path)
{
    const size_t k = path.find_last_of('/');
    if (k == std::string::npos)
        return ".";
    if (k == 0)
        return "/";
    return path.substr(0, k);
}

std::string base_name(const std::string& path)
{
    const size_t k = path.find_last_of('/');
    return k == std::string::npos ? path : path.substr(k + 1);
}

std::string resolve_links(const std::string& path)
{
    std::string p = path;
    // The hop limit is what ends a loop of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        // One byte more than the link's reported length: a 5-byte target gets 6, so a result of 6
        // shows that the link grew after lstat and may be cut short. A reported size of 0 falls
        // back to 4096.
        std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<size_t>(n) >= to.size())
            return path;
        to.resize(static_cast<size_t>(n));
        // A relative target counts from the link's own folder: /a/b holding c/d becomes /a/c/d.
        p = to[0] == '/' ? to : parent_dir(p) + "/" + to;
    }
    return path;
}

}  // namespace lha
