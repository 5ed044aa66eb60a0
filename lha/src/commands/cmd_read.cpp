// Commands that read the archive: l/v, t, x/e.
#include "commands/command_impl.h"
#include "fs/folder_file.h"
#include "archive/names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <memory>
#include <unordered_map>
#include <unordered_set>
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

// Writes to an open file, keeping the reason of a refused write (a full
// disk, a size limit) for the message.
class FdSink final : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    bool write(const void* data, size_t n) override
    {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                errno_ = errno;
                return false;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    int error() const { return errno_; }

private:
    int fd_;
    int errno_ = 0;
};

bool is_link(const MemberHeader& h) { return (h.unix_mode & 0170000) == 0120000; }

// LHMelt and MacLHA store full paths ("\dir\name"); like every other
// reader, extract them under the target folder. ".." stays refused.
std::string_view without_root(std::string_view path)
{
    while (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        path.remove_prefix(1);
    return path;
}

// Opens the folders of `rel` below the open folder `root_fd` (shown as
// `root`) one by one, making the missing ones, never through a link, and
// returns the innermost one (-1 and `why` on failure). Relative opens also
// reach paths longer than PATH_MAX.
int open_parents(int root_fd, const std::string& root, const std::string& rel, std::string& why)
{
    int fd = root_fd;
    auto drop = [&](int f) {
        if (f != root_fd)
            ::close(f);
    };
    for (size_t start = 0, k; (k = rel.find('/', start)) != std::string::npos; start = k + 1) {
        const std::string part = rel.substr(start, k - start), shown = rel.substr(0, k);
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(fd, part.c_str(), flags);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
                why = "cannot create folder " + root + "/" + shown + ": " + errno_text();
                drop(fd);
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
            drop(fd);
            return -1;
        }
        drop(fd);
        fd = next;
    }
    return fd;
}

// An open folder of the extraction, closed when no member needs it.
struct Folder {
    explicit Folder(int f) : fd(f) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const int fd;
};
using FolderRef = std::shared_ptr<const Folder>;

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
// then decoded by a pool of threads from what its header said.
struct Task {
    std::string path;     // root/rel: two members with one path are one target
    FolderRef folder;     // where it goes, by descriptor
    std::string name;     // its name in that folder
    uint64_t data_offset = 0, packed_size = 0, original_size = 0;
    int64_t mtime = 0;
    Method method = Method::Unsupported;
    char method_id[6] = {};
    uint16_t crc = 0;
    bool has_crc = false;
    bool read_only = false;
    std::string shown;
    std::string error;   // set: refused before decoding, or failed
    bool write = false;
};

// Members are extracted in batches of this many, so memory does not grow
// with the archive.
constexpr size_t kBatch = 4096;
// A batch also ends when it holds this many folder descriptors.
constexpr size_t kMaxHeld = 256;

void extract_one(Task& t, ArchiveReader& reader, MemberHeader& h, LzhDecoder& work)
{
    // What extract() reads of a header; the rest of `h` is not used.
    h.method = t.method;
    std::memcpy(h.method_id, t.method_id, sizeof h.method_id);
    h.data_offset = t.data_offset;
    h.packed_size = t.packed_size;
    h.original_size = t.original_size;
    h.crc = t.crc;
    h.has_crc = t.has_crc;
    FolderFile out;
    if (!out.create(t.folder->fd, t.name, t.path, t.error))
        return;
    FdSink sink(out.fd());
    if (const Status s = reader.extract(h, sink, work); s != Status::Ok) {
        if (s == Status::WriteError && sink.error() != 0)
            t.error = "cannot write " + t.path + ": " + std::strerror(sink.error());
        else
            t.error = std::string(status_text(s)) + " (" + h.method_id + ")";
        return;
    }
    if (t.read_only)
        ::fchmod(out.fd(), 0444);
    const struct timespec times[2] = {{static_cast<time_t>(t.mtime), 0}, {static_cast<time_t>(t.mtime), 0}};
    ::futimens(out.fd(), times);
    out.commit(t.error);
}

void decode_batch(const Command& c, FileSource& src, uint64_t start, std::vector<Task>& tasks)
{
    // Two members with one target: the later one wins, as in a serial run.
    std::unordered_map<std::string, size_t> last;
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].write)
            last[tasks[i].path] = i;
    // Making files scales to a few threads only (they wait on the folders'
    // and the file system's locks, spinning); decoding scales further.
    constexpr unsigned kFileThreads = 4;
    constexpr uint64_t kBytesPerThread = 4u << 20;
    uint64_t bytes = 0;
    for (const Task& t : tasks)
        bytes += t.write ? t.original_size : 0;
    const unsigned wanted = static_cast<unsigned>(std::min<uint64_t>(std::max<uint64_t>(kFileThreads, bytes / kBytesPerThread), tasks.size() / 4 + 1));
    const unsigned nthreads = std::max(1u, std::min(thread_count(c.threads), wanted));
    // The threads take chunks of members from `nthreads` lanes, evenly
    // spaced over the batch: members come folder by folder, and threads
    // that made files in one folder at once would wait for each other on
    // its lock.
    constexpr size_t kChunk = 16;
    const size_t chunks = (tasks.size() + kChunk - 1) / kChunk, per_lane = (chunks + nthreads - 1) / nthreads;
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        // Not cleared: pages the decoder and the header's scalars never
        // touch (most of the 128 KiB of path buffers) stay out of memory.
        std::unique_ptr<LzhDecoder> work(new LzhDecoder);
        std::unique_ptr<MemberHeader> hp(new MemberHeader);
        auto reader = std::make_unique<ArchiveReader>(src, start);   // reads by pread: shared
        for (;;) {
            const size_t pick = next.fetch_add(1);
            if (pick >= per_lane * nthreads)
                return;
            const size_t chunk = (pick % nthreads) * per_lane + pick / nthreads;
            for (size_t i = chunk * kChunk; i < std::min(tasks.size(), (chunk + 1) * kChunk); ++i) {
                Task& t = tasks[i];
                if (t.write && last.find(t.path)->second == i)
                    extract_one(t, *reader, *hp, *work);
            }
        }
    };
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
    std::string root_error;
    FolderRef root_folder;
    if (const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0)
        root_folder = std::make_shared<const Folder>(fd);
    else
        root_error = "cannot open folder " + root + ": " + errno_text();
    // The folder of the last member, kept open: members come folder by folder.
    std::string last_rel;
    FolderRef last_folder = root_folder;
    std::vector<Task> tasks;
    tasks.reserve(kBatch);
    std::unordered_set<std::string> pending;   // paths of the batch, not written yet
    size_t held = 0;                           // folder descriptors the batch holds
    auto flush = [&]() {
        pending.clear();
        held = 0;
        decode_batch(c, file, walk.start(), tasks);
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
        tasks.clear();
    };
    // The open folder `dir` ("" for the root), made if missing.
    auto folder_of = [&](const std::string& dir, std::string& why) -> FolderRef {
        if (dir == last_rel && last_folder)
            return last_folder;
        if (!root_folder) {
            why = root_error;
            return nullptr;
        }
        FolderRef f = root_folder;
        if (!dir.empty()) {
            const int fd = open_parents(root_folder->fd, root, dir + "/", why);
            if (fd < 0)
                return nullptr;
            f = std::make_shared<const Folder>(fd);
        }
        last_rel = dir;
        last_folder = f;
        ++held;
        return f;
    };
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        Task t;
        t.data_offset = h.data_offset;
        t.packed_size = h.packed_size;
        t.original_size = h.original_size;
        t.mtime = h.mtime;
        t.method = h.method;
        std::memcpy(t.method_id, h.method_id, sizeof t.method_id);
        t.crc = h.crc;
        t.has_crc = h.has_crc;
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
                if (pending.count(root + "/" + rel.substr(0, cut))) {
                    flush();
                    break;
                }
            const size_t slash = rel.find_last_of('/');
            const std::string dir = h.is_directory() ? rel : slash == std::string::npos ? "" : rel.substr(0, slash);
            if (FolderRef f = folder_of(dir, why); !f) {
                t.error = why;
            } else if (!h.is_directory()) {
                t.path = root + "/" + rel;
                t.folder = std::move(f);
                t.name = slash == std::string::npos ? rel : rel.substr(slash + 1);
                t.write = true;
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
