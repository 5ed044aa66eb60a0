#include "text/system_reason.h"

#include "text/say.h"

#include <cerrno>
#include <cstring>
#include <locale.h>
#include <string.h>

namespace lha {
namespace {

struct Reason {
    int error;
    const char* english;   // as glibc's strerror says it in the C locale
};

constexpr Reason kReasons[] = {
    {EACCES, N_("Permission denied")},
    {EPERM, N_("Operation not permitted")},
    {ENOENT, N_("No such file or directory")},
    {ENOTDIR, N_("Not a directory")},
    {EISDIR, N_("Is a directory")},
    {EEXIST, N_("File exists")},
    {ENOTEMPTY, N_("Directory not empty")},
    {ENOSPC, N_("No space left on device")},
    {EDQUOT, N_("Disk quota exceeded")},
    {EFBIG, N_("File too large")},
    {EROFS, N_("Read-only file system")},
    {EIO, N_("Input/output error")},
    {ELOOP, N_("Too many levels of symbolic links")},
    {ENAMETOOLONG, N_("File name too long")},
    {EMFILE, N_("Too many open files")},
    {ENFILE, N_("Too many open files in system")},
    {ENOMEM, N_("Cannot allocate memory")},
    {EBUSY, N_("Device or resource busy")},
    {ETXTBSY, N_("Text file busy")},
    {EXDEV, N_("Invalid cross-device link")},
    {EINVAL, N_("Invalid argument")},
    {EAGAIN, N_("Resource temporarily unavailable")},
    {EINTR, N_("Interrupted system call")},
    {EBADF, N_("Bad file descriptor")},
    {ESPIPE, N_("Illegal seek")},
    {EPIPE, N_("Broken pipe")},
    {ENXIO, N_("No such device or address")},
    {ENODEV, N_("No such device")},
    {EOPNOTSUPP, N_("Operation not supported")},
    {ESTALE, N_("Stale file handle")},
};

// The C library's text for `error` in `name`'s locale, or "" when that
// locale is not installed.
std::string library_text(int error, const char* name)
{
    locale_t loc = ::newlocale(LC_MESSAGES_MASK, name, static_cast<locale_t>(nullptr));
    if (!loc)
        return {};
    std::string text = ::strerror_l(error, loc);
    ::freelocale(loc);
    return text;
}

bool ascii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return !s.empty();
}

}  // namespace

std::string system_reason(int error)
{
    for (const Reason& r : kReasons)
        if (r.error == error)
            return tr(r.english);
    if (language() == Language::English) {
        const std::string text = library_text(error, "C");
        return text.empty() ? std::string(std::strerror(error)) : text;
    }
    const std::string text = library_text(error, "ja_JP.UTF-8");
    if (!text.empty() && !ascii(text))
        return text;
    const char* name = ::strerrorname_np(error);
    return tr("system error %s (%s)", error, name ? name : "?");
}

}  // namespace lha
