#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lha {

std::string errno_text() { return std::strerror(errno); }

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

TempFile::~TempFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!done_ && !path_.empty())
        ::unlink(path_.c_str());
}

bool TempFile::create(const std::string& target, std::string& err)
{
    target_ = target;
    std::string tmpl = target + ".tmpXXXXXX";
    std::string buf = tmpl;
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) {
        err = "cannot create a file beside " + target + ": " + errno_text();
        return false;
    }
    path_ = buf;
    return true;
}

bool TempFile::write(const void* data, size_t n)
{
    if (!pwrite_at(pos_, data, n))
        return false;
    pos_ += n;
    return true;
}

bool TempFile::pwrite_at(uint64_t offset, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
    return true;
}

bool TempFile::truncate_at(uint64_t size)
{
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return false;
    pos_ = size;
    return true;
}

bool TempFile::seek_end_at(uint64_t pos)
{
    pos_ = pos;
    return true;
}

bool TempFile::commit(std::string& err)
{
    // Keep the usual permissions of a new file (mkstemp makes it 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    if (::close(fd_) != 0) {
        fd_ = -1;
        err = "cannot write " + target_ + ": " + errno_text();
        return false;
    }
    fd_ = -1;
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        err = "cannot replace " + target_ + ": " + errno_text();
        return false;
    }
    done_ = true;
    return true;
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

}  // namespace lha
