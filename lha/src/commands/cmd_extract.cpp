// x and e: extracting members into a folder.
//
// Three steps. The plan walks the archive in order: it checks each member's
// path, opens (or makes) its folder, and notes what to write; every
// kBatch members (or kMaxHeld open folders) the batch is decoded on a pool
// of threads, and its lines are reported in archive order; the summary
// names what matched nothing and counts what was done.
#include "commands/command_impl.h"
#include "commands/key_set.h"
#include "commands/selection.h"
#include "fs/folder_file.h"
#include "archive/names.h"
#include "text/say.h"
#include "text/said.h"
#include "text/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace lha {
namespace {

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
                why = tr("cannot create folder %s: %s", root + "/" + shown, errno_text());
                drop(fd);
                return -1;
            }
            next = ::openat(fd, part.c_str(), flags);
        }
        if (next < 0) {
            const int e = errno;
            struct stat st;
            if (::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                why = tr("folder %s is a link", shown);
            else if (e == ENOTDIR)
                why = tr("%s is not a folder", shown);
            else
                why = tr("cannot open folder %s: %s", root + "/" + shown, system_reason(e));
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

namespace {

// One member to extract: checked and its folders made in archive order,
// then decoded by a pool of threads from what its header said.
struct Task {
    std::string path;     // root/rel: two members with one path are one target
    FolderRef folder;     // where it goes, by descriptor
    std::string name;     // its name in that folder
    MemberData data;
    int64_t mtime = 0;
    bool read_only = false;
    std::string shown;
    std::string error;   // set: refused before decoding, or failed
    bool write = false;
    bool keep = false;      // -k: leave a file at the name as it is
    bool kept = false;      // a file was there and stays
    bool replaces = false;  // an earlier member of this command made the file
};

// Members are extracted in batches of this many, so memory does not grow
// with the archive.
constexpr size_t kBatch = 4096;
// A batch also ends when it holds this many folder descriptors.
constexpr size_t kMaxHeld = 256;

void extract_one(Task& t, ArchiveReader& reader, MemberHeader& h, LzhDecoder& work)
{
    t.data.into(h);   // the rest of `h` is not used
    FolderFile out;
    struct stat st;
    if (t.keep && ::fstatat(t.folder->fd, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        t.kept = true;   // not decoded at all
        return;
    }
    if (!out.create(t.folder->fd, t.name, t.path, t.error))
        return;
    FdSink sink(out.fd());
    if (const Status s = reader.extract(h, sink, work); s != Status::Ok) {
        if (s == Status::WriteError && sink.error() != 0)
            t.error = tr("cannot write %s: %s", t.path, system_reason(sink.error()));
        else
            t.error = std::string(status_said(s)) + " (" + h.method_id + ")";
        return;
    }
    if (t.read_only)
        ::fchmod(out.fd(), 0444);
    const struct timespec times[2] = {{static_cast<time_t>(t.mtime), 0}, {static_cast<time_t>(t.mtime), 0}};
    ::futimens(out.fd(), times);
    if (!out.commit(t.error, !t.keep) && out.existed())
        t.kept = true;
}

void decode_batch(const Command& c, FileSource& src, uint64_t start, std::vector<Task>& tasks)
{
    // Two members with one target: the later one wins, as in a serial run
    // (with -k the first, which the plan has kept the later ones from).
    std::unordered_map<std::string, size_t> last;
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].write && !(tasks[i].keep && last.count(tasks[i].path)))
            last[tasks[i].path] = i;
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].write && tasks[i].keep && last.find(tasks[i].path)->second != i)
            tasks[i].kept = true;
    // Making files scales to a few threads only (they wait on the folders'
    // and the file system's locks, spinning); decoding scales further.
    constexpr unsigned kFileThreads = 4;
    constexpr uint64_t kBytesPerThread = 4u << 20;
    uint64_t bytes = 0;
    for (const Task& t : tasks)
        bytes += t.write ? t.data.original_size : 0;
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
    on_threads(nthreads, worker);
}

// The target folder and the patterns: the first argument that ends in a
// slash is the folder.
void split_target(const std::vector<std::string>& args, std::string& root, bool& have_root,
                  std::vector<std::string>& patterns)
{
    root = ".";
    have_root = false;
    for (const std::string& a : args) {
        if (!have_root && !a.empty() && (a.back() == '/' || a.back() == '\\')) {
            root = a;
            while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
                root.pop_back();
            have_root = true;
        } else {
            patterns.push_back(a);
        }
    }
}

class Extraction {
public:
    Extraction(const Command& c, Report& r, FileSource& file, uint64_t start, const std::string& root)
        : c_(c), r_(r), file_(file), start_(start), root_(root)
    {
        if (const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0)
            root_folder_ = std::make_shared<const Folder>(fd);
        else
            root_error_ = tr("cannot open folder %s: %s", root, errno_text());
        last_folder_ = root_folder_;
        tasks_.reserve(kBatch);
    }

    // The plan of one member; decodes the batch once it is full.
    void plan(const MemberHeader& h, const std::string& path);
    // Decodes what is planned and reports it in archive order.
    void flush();
    // The closing lines; the command's result.
    int summary(bool damaged, const std::string& err, const Selection& selected);

private:
    FolderRef folder_of(const std::string& dir, std::string& why);
    void place(Task& t, const MemberHeader& h, std::string rel);

    const Command& c_;
    Report& r_;
    FileSource& file_;
    const uint64_t start_;
    const std::string root_;
    std::string root_error_;
    FolderRef root_folder_;
    // The folder of the last member, kept open: members come folder by folder.
    std::string last_rel_;
    FolderRef last_folder_;
    std::vector<Task> tasks_;
    std::unordered_set<std::string> pending_;   // paths of the batch, not written yet
    size_t held_ = 0;                           // folder descriptors the batch holds
    KeySet made_;                               // every path this command wrote
    size_t good_ = 0, bad_ = 0, kept_ = 0;
};

// The open folder `dir` ("" for the root), made if missing.
FolderRef Extraction::folder_of(const std::string& dir, std::string& why)
{
    if (dir == last_rel_ && last_folder_)
        return last_folder_;
    if (!root_folder_) {
        why = root_error_;
        return nullptr;
    }
    FolderRef f = root_folder_;
    if (!dir.empty()) {
        const int fd = open_parents(root_folder_->fd, root_, dir + "/", why);
        if (fd < 0)
            return nullptr;
        f = std::make_shared<const Folder>(fd);
    }
    last_rel_ = dir;
    last_folder_ = f;
    ++held_;
    return f;
}

// Where member `rel` goes: its folder opened, its name in it.
void Extraction::place(Task& t, const MemberHeader& h, std::string rel)
{
    if (c_.verb == 'e')
        rel = base_name(rel);
    // A member inside an earlier member's file ("a", then "a/b"): write
    // that file first, as a serial run would.
    for (size_t cut = rel.find('/'); cut != std::string::npos && !pending_.empty(); cut = rel.find('/', cut + 1))
        if (pending_.count(root_ + "/" + rel.substr(0, cut))) {
            flush();
            break;
        }
    const size_t slash = rel.find_last_of('/');
    const std::string dir = h.is_directory() ? rel : slash == std::string::npos ? "" : rel.substr(0, slash);
    std::string why;
    FolderRef f = folder_of(dir, why);
    if (!f) {
        t.error = why;
        return;
    }
    if (h.is_directory())
        return;
    t.path = root_ + "/" + rel;
    t.folder = std::move(f);
    t.name = slash == std::string::npos ? rel : rel.substr(slash + 1);
    t.write = true;
    t.keep = c_.keep_existing;
    // Two members of one target (e of a\x and b\x): the later one replaces
    // the earlier one's file, and says so; with -k the first one stays.
    t.replaces = !made_.insert(member_key(t.path));
    pending_.insert(t.path);
}

void Extraction::plan(const MemberHeader& h, const std::string& path)
{
    if (c_.verb == 'e' && h.is_directory())
        return;
    Task t;
    t.data = MemberData::of(h);
    t.mtime = h.mtime;
    t.read_only = (h.attributes & kAttrReadOnly) != 0;
    t.shown = display_name(path);
    std::string rel, why;
    if (!safe_relative(without_root(path), rel, why))
        t.error = tr("refused, %s", why);
    else if (is_link(h))
        t.error = tr("refused, symbolic link");
    else
        place(t, h, rel);
    tasks_.push_back(std::move(t));
    if (tasks_.size() == kBatch || held_ >= kMaxHeld)
        flush();
}

void Extraction::flush()
{
    pending_.clear();
    held_ = 0;
    decode_batch(c_, file_, start_, tasks_);
    for (const Task& t : tasks_) {
        if (!t.error.empty()) {
            ++bad_;
            r_.member_error(t.shown, t.error);
            continue;
        }
        ++good_;
        if (!t.write)
            continue;
        if (t.kept) {
            ++kept_;
            r_.member(action(tr("kept")), t.path, std::string(" ") + tr("(exists; -k)"));
            continue;
        }
        if (t.replaces)
            r_.warning(tr("%s replaces %s, extracted before it from another member", t.shown, t.path));
        char tail[48];
        std::snprintf(tail, sizeof tail, " %" PRIu64, t.data.original_size);
        r_.member(action(tr("extracted")), t.shown, tail);
    }
    tasks_.clear();
}

int Extraction::summary(bool damaged, const std::string& err, const Selection& selected)
{
    if (damaged)
        r_.error(err);
    const bool unmatched = selected.report_unused(r_);
    std::string line = outcome_line(Outcome::Extracted, good_ - kept_, bad_, damaged);
    if (kept_)
        line += trn(", kept %s existing file", ", kept %s existing files", kept_, kept_);
    r_.line(line);
    return bad_ || damaged || unmatched ? kFailed : kOk;
}

}  // namespace

int cmd_extract(const Command& c, Report& r)
{
    std::string root;
    bool have_root;
    std::vector<std::string> patterns;
    split_target(c.args, root, have_root, patterns);
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(c.archive, err)) {
        r.error(err);
        return kFailed;
    }
    if (have_root && ::mkdir(root.c_str(), 0777) != 0 && errno != EEXIST) {
        r.error(tr("cannot create folder %s: %s", root, errno_text()));
        return kFailed;
    }
    Selection selected(patterns);
    Extraction x(c, r, file, walk.start(), root);
    auto hp = std::make_unique<MemberHeader>();
    int k;
    while ((k = walk.next(*hp, err)) > 0) {
        const std::string path = member_path_utf8(*hp);
        if (selected(path))
            x.plan(*hp, path);
    }
    x.flush();
    return x.summary(k < 0, err, selected);
}

}  // namespace lha
