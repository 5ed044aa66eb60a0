// s: the self-extracting installer, stub + archive, verified after writing.
#include "commands/command_impl.h"
#include "caller/problem.h"
#include "archive/header_write.h"
#include "archive/names.h"
#include "commands/progress.h"
#include "control.h"
#include "pathsafe.h"
#include "payload.h"
#include "version_block.h"

#include "install_places.h"
#include "text/say.h"
#include "text/said.h"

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
        note_problem(Problem::Read, path, errno);
        err = tr("cannot read %s: %s", path, errno_text());
        return {};
    }
    if (src.size() > qsfx::kMaxArchiveStart) {
        err = tr("the stub %s is %s bytes, more than an installer's stub can be (%s)", path, src.size(),
                 qsfx::kMaxArchiveStart);
        return {};
    }
    bytes.resize(static_cast<size_t>(src.size()));
    if (bytes.empty() || src.read_at(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) {
        err = bytes.empty() ? tr("the stub %s is empty", path) : tr("cannot read %s", path);
        return {};
    }
    MemorySource mem(bytes.data(), bytes.size());
    const uint64_t image_end = qsfx::pe_overlay_start(mem);
    if (image_end != 0 && !qsfx::archive_in_reach(image_end, bytes.size())) {
        err = tr("the stub %s carries %s bytes after its program: the installer would not find its archive", path,
                 bytes.size() - image_end);
        return {};
    }
    const qsfx::Control settings = qsfx::parse_control(settings_text(idx));
    bool cut = false;
    if (qsfx::stamp_version(bytes.data(), bytes.size(), {settings.install_title, settings.version, settings.publisher},
                            &cut) == qsfx::VersionStamp::Stamped &&
        cut)
        r.line(tr("note: a text of $ is longer than the installer's version resource holds; shortened there"));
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
    on_threads(std::min<unsigned>(thread_count(0), static_cast<unsigned>(at.size())), work);
    if (bad != SIZE_MAX)
        why = status_said(bad_status);
    return bad;
}

// Why the installer would refuse member `m` (empty: it would install it).
// The path rules are the installer's own code.
std::string installer_refuses(const ArchiveMember& m)
{
    if ((m.unix_mode & 0170000) == 0120000)
        return tr("symbolic link");
    std::string rel;
    const qsfx::PathVerdict v = qsfx::check_member_path(m.path, rel);
    return v == qsfx::PathVerdict::Ok ? std::string() : verdict_said(v);
}

// Step 1: every member the installer would refuse, named; true when none.
bool installer_takes_all(const ArchiveIndex& idx, Report& r)
{
    bool refused = false;
    for (const ArchiveMember& m : idx.members) {
        const std::string why = installer_refuses(m);
        if (!why.empty()) {
            note_problem(Problem::Refused, display_name(m.path));
            note_problem_text(display_name(m.path) + ": " + tr("the installer refuses it (%s)", why));
            r.member_error(display_name(m.path), tr("the installer refuses it (%s)", why));
            refused = true;
        }
    }
    if (refused)
        r.line(tr("installer not written"));
    return !refused;
}

// Step 2: the stub (with the product's texts in its version block), each
// member without its header's spare rename bytes, and the end marker.
bool write_installer(const std::vector<uint8_t>& stub_bytes, const std::string& archive, ArchiveIndex& idx,
                     TempFile& tmp, uint64_t& stub_size, std::string& err)
{
    if (!tmp.write(stub_bytes.data(), stub_bytes.size())) {
        err = tr("cannot write the installer: %s", errno_text());
        return false;
    }
    stub_size = tmp.size();
    std::vector<uint8_t> buf(1u << 17);
    uint64_t work = 0;
    for (const ArchiveMember& m : idx.members)
        work += 2 * m.packed();   // written, then decoded back
    progress_total(work);
    for (const ArchiveMember& m : idx.members) {
        if (!progress_member(m.path)) {
            err = tr(kCancelledText);
            return false;
        }
        const size_t hn = static_cast<size_t>(m.data - m.begin);
        if (idx.file.read_at(m.begin, buf.data(), hn) != static_cast<int64_t>(hn)) {
            err = tr("cannot read %s", archive);
            return false;
        }
        const size_t kept = strip_header_reserve(buf.data(), hn);
        if (!tmp.write(buf.data(), kept) || !copy_range(idx.file, m.data, m.packed(), tmp, buf)) {
            err = tr("cannot write the installer: %s", errno_text());
            return false;
        }
        progress_advance(m.packed());
    }
    const char end_marker = 0;
    if (!tmp.write(&end_marker, 1)) {
        err = tr("cannot write the installer: %s", errno_text());
        return false;
    }
    return true;
}

// Step 3: what was written, read back as the installer will read it: the
// archive found right after the stub, every header as in the archive, and
// every member decoded.
bool check_installer(const std::string& path, uint64_t stub_size, const ArchiveIndex& idx, std::string& err)
{
    FileSource back;
    uint64_t start = 0;
    if (!back.open(path) || find_archive(back, stub_size + kSfxScanLimit, start) != Status::Ok) {
        err = tr("the installer does not show its archive (does the stub contain an LHA header pattern?)");
        return false;
    }
    if (start != stub_size) {
        err = tr("the installer's archive is found at offset %s, not after the stub (%s): the stub contains a decoy header",
                 start, stub_size);
        return false;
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
            err = tr("installer check failed at member %s", display_name(m.path));
            return false;
        }
        at.push_back(h->header_offset);
        packed.push_back(h->packed_size);
    }
    if (reader.next(*h) != Status::EndOfArchive) {
        err = tr("installer check failed: extra data after the last member");
        return false;
    }
    std::string why;
    const size_t bad = check_members(back, at, packed, why);
    if (bad != SIZE_MAX) {
        err = tr("installer check failed at member %s: %s", display_name(idx.members[bad].path), why);
        return false;
    }
    return true;
}

}  // namespace

// The installer is the stub, then every member of the archive with its
// header's spare rename bytes removed, then the end marker. It is read back
// and every member decoded before it replaces any earlier installer.
int cmd_sfx(const Command& c, Report& r)
{
    if (!c.args.empty()) {
        r.error(tr("unexpected argument %s", c.args[0]));
        return kUsage;
    }
    std::vector<std::string> tried;
    const std::string stub = find_stub(tried);
    if (stub.empty()) {
        note_problem(Problem::NoStub, kStubName);
        // One line per place, each whole.
        for (const std::string& p : tried)
            r.error(tr("installer stub %s not found at %s", kStubName, p));
        return kFailed;
    }
    ArchiveIndex idx;
    std::string err;
    if (!load_archive(c.archive, idx, err)) {
        r.error(err);
        return kFailed;
    }
    if (idx.start != 0) {
        r.error(tr("%s is already self-extracting", c.archive));
        return kFailed;
    }
    if (!installer_takes_all(idx, r))
        return kFailed;
    const std::vector<uint8_t> stub_bytes = stamped_stub(stub, idx, r, err);
    if (stub_bytes.empty()) {
        r.error(err);
        return kFailed;
    }
    const std::string target = exe_name_for(c.archive);
    TempFile tmp;
    uint64_t stub_size = 0;
    if (!tmp.create(target, err) || !write_installer(stub_bytes, c.archive, idx, tmp, stub_size, err)) {
        r.error(err);
        return kFailed;
    }
    if (!check_installer(tmp.path(), stub_size, idx, err)) {
        r.error(err);
        return kFailed;
    }
    if (!progress_finish()) {
        r.error(tr(kCancelledText));
        r.line(tr("installer not written"));
        return kFailed;
    }
    if (!tmp.commit(err)) {
        r.error(err);
        return kFailed;
    }
    ::chmod(target.c_str(), 0755);
    const size_t n = idx.members.size();
    r.member(action(tr("created")), target);
    r.line(trn("verified %s member of the installer", "verified %s members of the installer", n, n));
    return kOk;
}

}  // namespace lha
