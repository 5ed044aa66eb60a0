// Commands that read the archive: l/v, t, x/e.
#include "command_impl.h"
#include "names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace lha {
namespace {

// The member names a command was given, and which of them matched.
class Selection {
public:
    explicit Selection(const std::vector<std::string>& patterns) : patterns_(patterns), used_(patterns.size(), false) {}
    bool operator()(const std::string& path)
    {
        if (patterns_.empty())
            return true;
        bool hit = false;
        for (size_t i = 0; i < patterns_.size(); ++i)
            if (member_matches(patterns_[i], path))
                hit = used_[i] = true;
        return hit;
    }
    // Reports each name that matched no member; true when there was one.
    bool report_unused(Report& r) const
    {
        bool any = false;
        for (size_t i = 0; i < patterns_.size(); ++i)
            if (!used_[i]) {
                r.error("no member matches " + patterns_[i]);
                any = true;
            }
        return any;
    }

private:
    const std::vector<std::string>& patterns_;
    std::vector<bool> used_;
};

class NullSink final : public ByteSink {
public:
    bool write(const void*, size_t) override { return true; }
};

// In the local zone, as other listers show it (MS-DOS times then read as stored).
std::string date_text(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    struct tm tm;
    if (!localtime_r(&tt, &tm))
        return "(no date)";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

bool is_link(const MemberHeader& h) { return (h.unix_mode & 0170000) == 0120000; }

// LHMelt and MacLHA store full paths ("\dir\name"); like every other
// reader, extract them under the target folder. ".." stays refused.
std::string_view without_root(std::string_view path)
{
    while (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        path.remove_prefix(1);
    return path;
}

// Opens the folders of `rel` under `root` one by one (making the missing
// ones), never through a link, and returns the innermost one (-1 and `why`
// on failure). Relative opens also reach paths longer than PATH_MAX.
int open_parents(const std::string& root, const std::string& rel, std::string& why)
{
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open folder " + root + ": " + errno_text();
        return -1;
    }
    for (size_t start = 0, k; (k = rel.find('/', start)) != std::string::npos; start = k + 1) {
        const std::string part = rel.substr(start, k - start), shown = rel.substr(0, k);
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(fd, part.c_str(), flags);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
                why = "cannot create folder " + root + "/" + shown + ": " + errno_text();
                ::close(fd);
                return -1;
            }
            next = ::openat(fd, part.c_str(), flags);
        }
        if (next < 0) {
            const int e = errno;
            struct stat st;
            if (::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                why = "folder " + shown + " is a link";
            else if (e == ENOTDIR)
                why = shown + " is not a folder";
            else
                why = "cannot open folder " + root + "/" + shown + ": " + std::strerror(e);
            ::close(fd);
            return -1;
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Paths longer than this are reached through their folder's descriptor
// (/proc/self/fd/N/name), leaving room for the temporary file's suffix.
constexpr size_t kDirectPathMax = 3000;

}  // namespace

int cmd_list(const Command& c, Report& r)
{
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(c.archive, err)) {
        r.error(err);
        return kFailed;
    }
    Selection selected(c.args);
    r.line("    original       packed  ratio method date             name");
    uint64_t to = 0, tp = 0;
    size_t n = 0;
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        char head[80];
        std::snprintf(head, sizeof head, "%12" PRIu64 " %12" PRIu64 " %6s %s %s ", h.original_size, h.packed_size,
                      ratio_text(h.original_size, h.packed_size).c_str(), h.method_id, date_text(h.mtime).c_str());
        const std::string name = display_name(path);
        if (std::strlen(head) + name.size() > kReportWidth) {
            // A name too long for the line goes whole on a line of its own
            // (shortening it would hide its folders); its figures follow.
            std::string figures(head);
            figures.pop_back();
            r.line(name);
            r.line(figures);
        } else {
            r.member(head, name);
        }
        to += h.original_size;
        tp += h.packed_size;
        ++n;
    }
    char tail[80];
    std::snprintf(tail, sizeof tail, "%12" PRIu64 " %12" PRIu64 " %6s %zu member%s", to, tp, ratio_text(to, tp).c_str(),
                  n, n == 1 ? "" : "s");
    r.line(tail);
    if (k < 0) {
        r.error(err);
        return kFailed;
    }
    return kOk;
}

int cmd_test(const Command& c, Report& r)
{
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(c.archive, err)) {
        r.error(err);
        return kFailed;
    }
    Selection selected(c.args);
    auto work = std::make_unique<LzhDecoder>();
    auto reader = std::make_unique<ArchiveReader>(file, walk.start());
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    size_t good = 0, bad = 0;
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        NullSink sink;
        const Status s = reader->extract(h, sink, *work);
        if (s == Status::Ok) {
            ++good;
            r.member("ok       ", display_name(path));
        } else {
            ++bad;
            r.member("error    ", display_name(path), std::string(": ") + status_text(s) + " (" + h.method_id + ")");
        }
    }
    const bool damaged = k < 0;
    if (damaged)
        r.error(err);
    const bool unmatched = selected.report_unused(r);
    char buf[80];
    if (bad)
        std::snprintf(buf, sizeof buf, "%zu of %zu members failed", bad, bad + good);
    else if (damaged)
        std::snprintf(buf, sizeof buf, "%zu member%s verified before the damage", good, good == 1 ? "" : "s");
    else
        std::snprintf(buf, sizeof buf, "verified %zu member%s", good, good == 1 ? "" : "s");
    r.line(buf);
    return bad || damaged || unmatched ? kFailed : kOk;
}

namespace {

// One member to extract: checked and its folders made in archive order,
// then decoded by a pool of threads (each rereads the header by offset).
struct Task {
    std::string path;     // root/rel: two members with one path are one target
    int dir_fd = -1;      // the target's folder, held open for a long path
    uint64_t header_offset = 0;
    uint64_t original_size = 0;
    int64_t mtime = 0;
    bool read_only = false;
    std::string shown, target;
    std::string error;   // set: refused before decoding, or failed
    bool write = false;
};

// Members are extracted in batches of this many, so memory does not grow
// with the archive.
constexpr size_t kBatch = 4096;
// A batch also ends when it holds this many folder descriptors.
constexpr size_t kMaxHeld = 256;

void decode_batch(const Command& c, uint64_t start, std::vector<Task>& tasks)
{
    // Two members with one target: the later one wins, as in a serial run.
    std::map<std::string, size_t> last;
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].write)
            last[tasks[i].path] = i;
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        auto work = std::make_unique<LzhDecoder>();
        auto hp = std::make_unique<MemberHeader>();
        FileSource src;
        if (!src.open(c.archive))
            return;
        auto reader = std::make_unique<ArchiveReader>(src, start);
        for (;;) {
            const size_t i = next.fetch_add(1);
            if (i >= tasks.size())
                return;
            Task& t = tasks[i];
            if (!t.write || last.find(t.path)->second != i)
                continue;
            MemberHeader& h = *hp;
            reader->restart(t.header_offset);
            if (const Status s = reader->next(h); s != Status::Ok) {
                t.error = status_text(s);
                continue;
            }
            TempFile tmp;
            std::string e;
            if (!tmp.create(t.target, e)) {
                t.error = e;
                continue;
            }
            const Status s = reader->extract(h, tmp, *work);
            if (s != Status::Ok) {
                // A refused write names its reason (a full disk, a size limit).
                t.error = s == Status::WriteError ? tmp.write_error() : std::string(status_text(s)) + " (" + h.method_id + ")";
                continue;
            }
            const struct timespec times[2] = {{static_cast<time_t>(t.mtime), 0}, {static_cast<time_t>(t.mtime), 0}};
            ::futimens(tmp.fd(), times);
            if (!tmp.commit(e)) {
                t.error = e;
                continue;
            }
            if (t.read_only)
                ::chmod(t.target.c_str(), 0444);
        }
    };
    const unsigned nthreads = std::max(1u, std::min<unsigned>(thread_count(c.threads), static_cast<unsigned>(tasks.size() / 4 + 1)));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < nthreads; ++i)
        pool.emplace_back(worker);
    worker();
    for (std::thread& th : pool)
        th.join();
}

}  // namespace

int cmd_extract(const Command& c, Report& r)
{
    std::string root = ".";
    std::vector<std::string> patterns;
    bool have_root = false;
    for (const std::string& a : c.args) {
        if (!have_root && !a.empty() && (a.back() == '/' || a.back() == '\\')) {
            root = a;
            while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
                root.pop_back();
            have_root = true;
        } else {
            patterns.push_back(a);
        }
    }
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(c.archive, err)) {
        r.error(err);
        return kFailed;
    }
    if (have_root && ::mkdir(root.c_str(), 0777) != 0 && errno != EEXIST) {
        r.error("cannot create folder " + root + ": " + errno_text());
        return kFailed;
    }
    Selection selected(patterns);
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    size_t good = 0, bad = 0;
    std::vector<Task> tasks;
    tasks.reserve(kBatch);
    std::set<std::string> pending;   // paths of the batch, not written yet
    size_t held = 0;                 // folder descriptors the batch holds
    auto flush = [&]() {
        pending.clear();
        held = 0;
        decode_batch(c, walk.start(), tasks);
        for (const Task& t : tasks) {
            if (!t.error.empty()) {
                ++bad;
                r.member("error    ", t.shown, ": " + t.error);
                continue;
            }
            ++good;
            if (t.write) {
                char tail[48];
                std::snprintf(tail, sizeof tail, " %" PRIu64, t.original_size);
                r.member("extracted ", t.shown, tail);
            }
        }
        for (const Task& t : tasks)
            if (t.dir_fd >= 0)
                ::close(t.dir_fd);
        tasks.clear();
    };
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        Task t;
        t.header_offset = h.header_offset;
        t.original_size = h.original_size;
        t.mtime = h.mtime;
        t.read_only = (h.attributes & kAttrReadOnly) != 0;
        t.shown = display_name(path);
        std::string rel, why;
        if (!safe_relative(without_root(path), rel, why)) {
            t.error = "refused, " + why;
        } else if (is_link(h)) {
            t.error = "refused, symbolic link";
        } else if (c.verb == 'e' && h.is_directory()) {
            continue;
        } else {
            if (c.verb == 'e')
                rel = base_name(rel);
            // A member inside an earlier member's file ("a", then "a/b"):
            // write that file first, as a serial run would.
            for (size_t cut = rel.find('/'); cut != std::string::npos && !pending.empty(); cut = rel.find('/', cut + 1))
                if (pending.count(root + "/" + rel.substr(0, cut)))
                    flush();
            const int dir_fd = open_parents(root, rel + (h.is_directory() ? "/" : ""), why);
            if (dir_fd < 0) {
                t.error = why;
            } else if (h.is_directory()) {
                ::close(dir_fd);
            } else {
                t.path = root + "/" + rel;
                if (t.path.size() <= kDirectPathMax) {
                    ::close(dir_fd);
                    t.target = t.path;
                } else {
                    t.dir_fd = dir_fd;
                    t.target = "/proc/self/fd/" + std::to_string(dir_fd) + "/" + base_name(rel);
                    ++held;
                }
                struct stat st;
                if (::lstat(t.target.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)))
                    t.error = "refused, the target exists as a link or folder";
                else
                    t.write = true;
                if (t.write)
                    pending.insert(t.path);
            }
        }
        tasks.push_back(std::move(t));
        if (tasks.size() == kBatch || held >= kMaxHeld)
            flush();
    }
    flush();
    const bool damaged = k < 0;
    if (damaged)
        r.error(err);
    const bool unmatched = selected.report_unused(r);
    char buf[80];
    if (bad)
        std::snprintf(buf, sizeof buf, "%zu of %zu members failed", bad, bad + good);
    else if (damaged)
        std::snprintf(buf, sizeof buf, "extracted %zu member%s before the damage", good, good == 1 ? "" : "s");
    else
        std::snprintf(buf, sizeof buf, "extracted %zu member%s", good, good == 1 ? "" : "s");
    r.line(buf);
    return bad || damaged || unmatched ? kFailed : kOk;
}

}  // namespace lha
