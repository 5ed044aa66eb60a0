// Commands that read the archive: l/v, t, x/e.
#include "command_impl.h"
#include "names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <map>
#include <thread>
#include <cstdio>
#include <ctime>

namespace lha {
namespace {

bool selected(const Command& c, const std::vector<std::string>& patterns, const std::string& path)
{
    (void)c;
    if (patterns.empty())
        return true;
    for (const std::string& p : patterns)
        if (member_matches(p, path))
            return true;
    return false;
}

class NullSink final : public ByteSink {
public:
    bool write(const void*, size_t) override { return true; }
};

std::string date_text(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    struct tm tm;
    if (!gmtime_r(&tt, &tm))
        return "(no date)";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

bool is_link(const MemberHeader& h) { return (h.unix_mode & 0170000) == 0120000; }

// Creates the folders of `rel` under `root`, refusing to pass through links.
bool make_parents(const std::string& root, const std::string& rel, std::string& why)
{
    size_t k = 0;
    while ((k = rel.find('/', k)) != std::string::npos) {
        const std::string dir = root + "/" + rel.substr(0, k);
        struct stat st;
        if (::lstat(dir.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                why = "folder " + rel.substr(0, k) + " is a link";
                return false;
            }
            if (!S_ISDIR(st.st_mode)) {
                why = rel.substr(0, k) + " is not a folder";
                return false;
            }
        } else if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
            why = "cannot create folder " + dir + ": " + errno_text();
            return false;
        }
        ++k;
    }
    return true;
}

}  // namespace

int cmd_list(const Command& c, Report& r)
{
    ArchiveIndex idx;
    std::string err;
    if (!load_archive(c.archive, idx, err)) {
        r.error(err);
        return kFailed;
    }
    r.line("    original       packed  ratio method date             name");
    uint64_t to = 0, tp = 0;
    size_t n = 0;
    for (const ArchiveMember& m : idx.members) {
        if (!selected(c, c.args, m.path))
            continue;
        const MemberHeader& h = *m.h;
        char head[80];
        std::snprintf(head, sizeof head, "%12" PRIu64 " %12" PRIu64 " %6s %s %s ", h.original_size, h.packed_size,
                      ratio_text(h.original_size, h.packed_size).c_str(), h.method_id, date_text(h.mtime).c_str());
        r.member(head, display_name(m.path));
        to += h.original_size;
        tp += h.packed_size;
        ++n;
    }
    char tail[80];
    std::snprintf(tail, sizeof tail, "%12" PRIu64 " %12" PRIu64 " %6s %zu member%s", to, tp, ratio_text(to, tp).c_str(),
                  n, n == 1 ? "" : "s");
    r.line(tail);
    return kOk;
}

int cmd_test(const Command& c, Report& r)
{
    ArchiveIndex idx;
    std::string err;
    if (!load_archive(c.archive, idx, err)) {
        r.error(err);
        return kFailed;
    }
    auto work = std::make_unique<LzhDecoder>();
    ArchiveReader reader(idx.file, idx.start);
    size_t good = 0, bad = 0;
    for (const ArchiveMember& m : idx.members) {
        if (!selected(c, c.args, m.path))
            continue;
        NullSink sink;
        const Status s = reader.extract(*m.h, sink, *work);
        if (s == Status::Ok) {
            ++good;
            r.member("ok       ", display_name(m.path));
        } else {
            ++bad;
            r.member("error    ", display_name(m.path), std::string(": ") + status_text(s) + " (" + m.h->method_id + ")");
        }
    }
    char buf[80];
    if (bad)
        std::snprintf(buf, sizeof buf, "%zu of %zu members failed", bad, bad + good);
    else
        std::snprintf(buf, sizeof buf, "verified %zu member%s", good, good == 1 ? "" : "s");
    r.line(buf);
    return bad ? kFailed : kOk;
}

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
    ArchiveIndex idx;
    std::string err;
    if (!load_archive(c.archive, idx, err)) {
        r.error(err);
        return kFailed;
    }
    if (have_root && ::mkdir(root.c_str(), 0777) != 0 && errno != EEXIST) {
        r.error("cannot create folder " + root + ": " + errno_text());
        return kFailed;
    }
    // Paths are checked and folders made here, in order; the members are
    // then decoded by a pool of threads (each with its own decoder) and
    // reported in archive order.
    struct Task {
        const ArchiveMember* m;
        std::string shown, target;
        std::string error;   // set: refused before decoding, or failed
        bool write = false;
    };
    std::vector<Task> tasks;
    for (const ArchiveMember& m : idx.members) {
        if (!selected(c, patterns, m.path))
            continue;
        const MemberHeader& h = *m.h;
        Task t;
        t.m = &m;
        t.shown = display_name(m.path);
        std::string rel, why;
        if (!safe_relative(m.path, rel, why)) {
            t.error = "refused, " + why;
        } else if (is_link(h)) {
            t.error = "refused, symbolic link";
        } else if (c.verb == 'e' && h.is_directory()) {
            continue;
        } else {
            if (c.verb == 'e')
                rel = base_name(rel);
            if (!make_parents(root, rel + (h.is_directory() ? "/" : ""), why)) {
                t.error = why;
            } else if (!h.is_directory()) {
                t.target = root + "/" + rel;
                struct stat st;
                if (::lstat(t.target.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)))
                    t.error = "refused, the target exists as a link or folder";
                else
                    t.write = true;
            }
        }
        tasks.push_back(std::move(t));
    }
    // Two members with one target: the later one wins, as in a serial run.
    std::map<std::string, size_t> last;
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].write)
            last[tasks[i].target] = i;
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        auto work = std::make_unique<LzhDecoder>();
        FileSource src;
        if (!src.open(c.archive))
            return;
        ArchiveReader reader(src, idx.start);
        for (;;) {
            const size_t i = next.fetch_add(1);
            if (i >= tasks.size())
                return;
            Task& t = tasks[i];
            if (!t.write || last.find(t.target)->second != i)
                continue;
            const MemberHeader& h = *t.m->h;
            TempFile tmp;
            std::string e;
            if (!tmp.create(t.target, e)) {
                t.error = e;
                continue;
            }
            const Status s = reader.extract(h, tmp, *work);
            if (s != Status::Ok) {
                // A refused write names its reason (a full disk, a size limit).
                t.error = s == Status::WriteError ? tmp.write_error() : std::string(status_text(s)) + " (" + h.method_id + ")";
                continue;
            }
            const struct timespec times[2] = {{static_cast<time_t>(h.mtime), 0}, {static_cast<time_t>(h.mtime), 0}};
            ::futimens(tmp.fd(), times);
            if (!tmp.commit(e)) {
                t.error = e;
                continue;
            }
            if (h.attributes & kAttrReadOnly)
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
    size_t good = 0, bad = 0;
    for (const Task& t : tasks) {
        if (!t.error.empty()) {
            ++bad;
            r.member("error    ", t.shown, ": " + t.error);
            continue;
        }
        ++good;
        if (t.write) {
            char tail[48];
            std::snprintf(tail, sizeof tail, " %" PRIu64, t.m->h->original_size);
            r.member("extracted ", t.shown, tail);
        }
    }
    char buf[80];
    if (bad)
        std::snprintf(buf, sizeof buf, "%zu of %zu members failed", bad, bad + good);
    else
        std::snprintf(buf, sizeof buf, "extracted %zu member%s", good, good == 1 ? "" : "s");
    r.line(buf);
    return bad ? kFailed : kOk;
}

}  // namespace lha
