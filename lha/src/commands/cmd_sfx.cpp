// s: the self-extracting installer, stub + archive, verified after writing.
#include "commands/command_impl.h"
#include "archive/header_write.h"
#include "archive/names.h"
#include "commands/progress.h"
#include "control.h"
#include "pathsafe.h"
#include "payload.h"
#include "version_block.h"

#include "install_places.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace lha {
namespace {

constexpr const char* kStubName = "quorin-sfx.exe";

// Folder of the loaded library (or of the executable this code is linked into).
std::string own_folder()
{
    Dl_info info;
    if (::dladdr(reinterpret_cast<void*>(&own_folder), &info) == 0 || !info.dli_fname)
        return {};
    std::string p = info.dli_fname;
    if (p.find('/') == std::string::npos) {
        // The main program may be reported by its bare name.
        char buf[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return {};
        p.assign(buf, static_cast<size_t>(n));
    }
    return parent_dir(p);
}

// `dir` joined with a relative path, its leading ".." taken off `dir`, so the
// places named in a message read as plain paths.
std::string join_relative(std::string dir, std::string_view rel)
{
    while (rel.substr(0, 3) == "../" && dir != "/" && base_name(dir) != "..") {
        dir = parent_dir(dir);
        rel.remove_prefix(3);
    }
    return dir + (dir.back() == '/' ? "" : "/") + std::string(rel);
}

// A place on lines of its own, broken only after a '/' when it is too long
// for one line, so no folder or file name is cut.
void report_place(Report& r, std::string_view path)
{
    std::string indent = "  ";
    while (indent.size() + path.size() > kReportWidth) {
        const size_t cut = path.rfind('/', kReportWidth - indent.size() - 1);
        if (cut == std::string_view::npos || cut == 0)
            break;
        r.line(indent + std::string(path.substr(0, cut + 1)));
        path.remove_prefix(cut + 1);
        indent = "    ";
    }
    r.line(indent + std::string(path));
}

// The override, else beside the library (or beside the program in the build
// tree), else in the installed plugin folder as seen from the programs'
// folder (where quorin-lha, which links this code, sits).
std::string find_stub(std::vector<std::string>& tried)
{
    std::vector<std::string> places;
    if (const char* e = std::getenv("QUORIN_SFX_STUB"); e && *e)
        places.push_back(e);
    const std::string dir = own_folder();
    if (!dir.empty()) {
        places.push_back(dir + "/" + kStubName);
        places.push_back(join_relative(dir, QUORIN_PLUGIN_DIR_FROM_BIN) + "/" + kStubName);
    }
    for (const std::string& p : places) {
        const FileInfo fi = stat_path(p);
        if (fi.exists && fi.is_regular)
            return p;
        tried.push_back(p);
    }
    return {};
}

std::string exe_name_for(const std::string& archive)
{
    const std::string base = base_name(archive);
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return archive + ".exe";
    return archive.substr(0, archive.size() - (base.size() - dot)) + ".exe";
}

class NullSink final : public ByteSink {
public:
    bool write(const void*, size_t) override { return true; }
};

class TextSink final : public ByteSink {
public:
    bool write(const void* d, size_t n) override
    {
        if (text.size() + n > qsfx::kMaxControlBytes)
            return false;
        text.append(static_cast<const char*>(d), n);
        return true;
    }
    std::string text;
};

// The installer's "$" as the installer takes it (the last one); empty
// without one.
std::string settings_text(ArchiveIndex& idx)
{
    std::string text;
    for (const ArchiveMember& m : idx.members) {
        if (m.path != "$")
            continue;
        auto reader = std::make_unique<ArchiveReader>(idx.file, m.begin);
        auto h = std::make_unique<MemberHeader>();
        auto dec = std::make_unique<LzhDecoder>();
        TextSink sink;
        if (reader->next(*h) == Status::Ok && reader->extract(*h, sink, *dec) == Status::Ok)
            text = std::move(sink.text);
    }
    return text;
}

// The stub's bytes with the product's texts in its version block (a stub
// without the block is used as it is). Empty with `err` set when the stub
// cannot be read or the installer would not find the archive behind it.
std::vector<uint8_t> stamped_stub(const std::string& path, ArchiveIndex& idx, Report& r, std::string& err)
{
    std::vector<uint8_t> bytes;
    FileSource src;
    if (!src.open(path)) {
        err = "cannot read " + path + ": " + errno_text();
        return {};
    }
    if (src.size() > qsfx::kMaxArchiveStart) {
        err = "the stub " + path + " is " + std::to_string(src.size()) + " bytes, more than an installer's stub can be (" +
              std::to_string(qsfx::kMaxArchiveStart) + ")";
        return {};
    }
    bytes.resize(static_cast<size_t>(src.size()));
    if (bytes.empty() || src.read_at(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) {
        err = bytes.empty() ? "the stub " + path + " is empty" : "cannot read " + path;
        return {};
    }
    MemorySource mem(bytes.data(), bytes.size());
    const uint64_t image_end = qsfx::pe_overlay_start(mem);
    if (image_end != 0 && !qsfx::archive_in_reach(image_end, bytes.size())) {
        err = "the stub " + path + " carries " + std::to_string(bytes.size() - image_end) +
              " bytes after its program: the installer would not find its archive";
        return {};
    }
    const qsfx::Control settings = qsfx::parse_control(settings_text(idx));
    bool cut = false;
    if (qsfx::stamp_version(bytes.data(), bytes.size(), {settings.install_title, settings.version, settings.publisher},
                            &cut) == qsfx::VersionStamp::Stamped &&
        cut)
        r.line("note: a text of $ is longer than the installer's version resource holds; shortened there");
    return bytes;
}

// Copies bytes [offset, offset + n) of `src` to the end of `out`: in the
// kernel when it can, else through a buffer.
bool copy_range(FileSource& src, uint64_t offset, uint64_t n, TempFile& out, std::vector<uint8_t>& buf)
{
    while (n > 0) {
        off_t in = static_cast<off_t>(offset), to = static_cast<off_t>(out.size());
        const ssize_t k = ::copy_file_range(src.fd(), &in, out.fd(), &to, static_cast<size_t>(n), 0);
        if (k <= 0)
            break;
        out.seek_end_at(out.size() + static_cast<uint64_t>(k));
        offset += static_cast<uint64_t>(k);
        n -= static_cast<uint64_t>(k);
    }
    while (n > 0) {
        const size_t want = n < buf.size() ? static_cast<size_t>(n) : buf.size();
        if (src.read_at(offset, buf.data(), want) != static_cast<int64_t>(want) || !out.write(buf.data(), want))
            return false;
        offset += want;
        n -= want;
    }
    return true;
}

// Decodes every member of the written installer, largest first, on several
// threads; returns the index of the first member that fails (SIZE_MAX: none).
// `at` and `packed` are each member's header offset and packed size.
size_t check_members(FileSource& file, const std::vector<uint64_t>& at, const std::vector<uint64_t>& packed,
                     std::string& why)
{
    std::vector<size_t> order(at.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return packed[a] > packed[b]; });
    std::atomic<size_t> next{0};
    std::mutex mu;
    size_t bad = SIZE_MAX;
    Status bad_status = Status::Ok;
    auto work = [&]() {
        auto dec = std::make_unique<LzhDecoder>();
        auto h = std::make_unique<MemberHeader>();
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            const size_t i = order[k];
            if (!progress_advance(packed[i]))
                break;
            auto reader = std::make_unique<ArchiveReader>(file, at[i]);
            NullSink sink;
            Status x = reader->next(*h);
            if (x == Status::Ok)
                x = reader->extract(*h, sink, *dec);
            if (x != Status::Ok && x != Status::UnsupportedMethod) {
                std::lock_guard<std::mutex> lk(mu);
                if (i < bad) {
                    bad = i;
                    bad_status = x;
                }
            }
        }
    };
    const unsigned n = std::min<unsigned>(thread_count(0), static_cast<unsigned>(at.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (bad != SIZE_MAX)
        why = status_text(bad_status);
    return bad;
}

// Why the installer would refuse member `m` (empty: it would install it).
// The path rules are the installer's own code.
std::string installer_refuses(const ArchiveMember& m)
{
    if ((m.unix_mode & 0170000) == 0120000)
        return "symbolic link";
    std::string rel;
    const qsfx::PathVerdict v = qsfx::check_member_path(m.path, rel);
    return v == qsfx::PathVerdict::Ok ? std::string() : qsfx::verdict_text(v);
}

}  // namespace

// The installer is the stub, then every member of the archive with its
// header's spare rename bytes removed, then the end marker. It is read back
// and every member decoded before it replaces any earlier installer.
int cmd_sfx(const Command& c, Report& r)
{
    if (!c.args.empty()) {
        r.error("unexpected argument " + c.args[0]);
        return kUsage;
    }
    std::vector<std::string> tried;
    const std::string stub = find_stub(tried);
    if (stub.empty()) {
        r.error(std::string("installer stub ") + kStubName + " not found; looked for:");
        for (const std::string& p : tried)
            report_place(r, p);
        return kFailed;
    }
    ArchiveIndex idx;
    std::string err;
    if (!load_archive(c.archive, idx, err)) {
        r.error(err);
        return kFailed;
    }
    if (idx.start != 0) {
        r.error(c.archive + " is already self-extracting");
        return kFailed;
    }
    bool refused = false;
    for (const ArchiveMember& m : idx.members) {
        const std::string why = installer_refuses(m);
        if (!why.empty()) {
            r.member("error    ", display_name(m.path), ": the installer refuses it (" + why + ")");
            refused = true;
        }
    }
    if (refused) {
        r.line("installer not written");
        return kFailed;
    }
    const std::vector<uint8_t> stub_bytes = stamped_stub(stub, idx, r, err);
    if (stub_bytes.empty()) {
        r.error(err);
        return kFailed;
    }
    const std::string target = exe_name_for(c.archive);
    TempFile tmp;
    if (!tmp.create(target, err)) {
        r.error(err);
        return kFailed;
    }
    if (!tmp.write(stub_bytes.data(), stub_bytes.size())) {
        r.error("cannot write the installer: " + errno_text());
        return kFailed;
    }
    const uint64_t stub_size = tmp.size();
    std::vector<uint8_t> buf(1u << 17);
    uint64_t work = 0;
    for (const ArchiveMember& m : idx.members)
        work += 2 * m.packed();   // written, then decoded back
    progress_total(work);
    for (const ArchiveMember& m : idx.members) {
        if (!progress_member(m.path)) {
            r.error(kCancelledText);
            return kFailed;
        }
        const size_t hn = static_cast<size_t>(m.data - m.begin);
        if (idx.file.read_at(m.begin, buf.data(), hn) != static_cast<int64_t>(hn)) {
            r.error("cannot read " + c.archive);
            return kFailed;
        }
        const size_t kept = strip_header_reserve(buf.data(), hn);
        if (!tmp.write(buf.data(), kept) || !copy_range(idx.file, m.data, m.packed(), tmp, buf)) {
            r.error("cannot write the installer: " + errno_text());
            return kFailed;
        }
        progress_advance(m.packed());
    }
    const char end_marker = 0;
    if (!tmp.write(&end_marker, 1)) {
        r.error("cannot write the installer: " + errno_text());
        return kFailed;
    }

    // Read back what was written, as the installer will.
    FileSource back;
    uint64_t start = 0;
    if (!back.open(tmp.path()) || find_archive(back, stub_size + kSfxScanLimit, start) != Status::Ok) {
        r.error("the installer does not show its archive (does the stub contain an LHA header pattern?)");
        return kFailed;
    }
    if (start != stub_size) {
        r.error("the installer's archive is found at offset " + std::to_string(start) + ", not after the stub (" +
                std::to_string(stub_size) + "): the stub contains a decoy header");
        return kFailed;
    }
    ArchiveReader reader(back, start);
    std::vector<uint64_t> at, packed;
    at.reserve(idx.members.size());
    packed.reserve(idx.members.size());
    auto h = std::make_unique<MemberHeader>();
    for (const ArchiveMember& m : idx.members) {
        const Status s = reader.next(*h);
        mtime_to_utc(*h);
        if (s != Status::Ok || h->crc != m.crc || h->original_size != m.original || h->packed_size != m.packed() ||
            h->method != m.method || h->mtime != m.mtime || member_path_utf8(*h) != m.path) {
            r.error("installer check failed at member " + display_name(m.path));
            return kFailed;
        }
        at.push_back(h->header_offset);
        packed.push_back(h->packed_size);
    }
    if (reader.next(*h) != Status::EndOfArchive) {
        r.error("installer check failed: extra data after the last member");
        return kFailed;
    }
    std::string why;
    const size_t bad = check_members(back, at, packed, why);
    if (bad != SIZE_MAX) {
        r.error("installer check failed at member " + display_name(idx.members[bad].path) + ": " + why);
        return kFailed;
    }
    const size_t n = at.size();
    if (!progress_finish()) {
        r.error(kCancelledText);
        r.line("installer not written");
        return kFailed;
    }
    if (!tmp.commit(err)) {
        r.error(err);
        return kFailed;
    }
    ::chmod(target.c_str(), 0755);
    r.member("created  ", target);
    r.line("verified " + std::to_string(n) + " member" + (n == 1 ? "" : "s") + " of the installer");
    return kOk;
}

}  // namespace lha
