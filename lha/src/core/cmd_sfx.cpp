// s: the self-extracting installer, stub + archive, verified after writing.
#include "command_impl.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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

std::string find_stub(std::string& tried)
{
    std::vector<std::string> places;
    if (const char* e = std::getenv("QUORIN_SFX_STUB"); e && *e)
        places.push_back(e);
    const std::string dir = own_folder();
    if (!dir.empty()) {
        places.push_back(dir + "/" + kStubName);
        places.push_back(dir + "/quorin/" + kStubName);
    }
    for (const std::string& p : places) {
        const FileInfo fi = stat_path(p);
        if (fi.exists && fi.is_regular)
            return p;
        tried += (tried.empty() ? "" : ", ") + p;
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

bool append_file(const std::string& path, TempFile& out, std::string& err)
{
    FileSource src;
    if (!src.open(path)) {
        err = "cannot read " + path + ": " + errno_text();
        return false;
    }
    std::vector<uint8_t> buf(1u << 17);
    for (uint64_t off = 0; off < src.size();) {
        const int64_t got = src.read_at(off, buf.data(), buf.size());
        if (got <= 0) {
            err = "cannot read " + path;
            return false;
        }
        if (!out.write(buf.data(), static_cast<size_t>(got))) {
            err = "cannot write the installer: " + errno_text();
            return false;
        }
        off += static_cast<uint64_t>(got);
    }
    return true;
}

class NullSink final : public ByteSink {
public:
    bool write(const void*, size_t) override { return true; }
};

}  // namespace

int cmd_sfx(const Command& c, Report& r)
{
    if (!c.args.empty()) {
        r.error("unexpected argument " + c.args[0]);
        return kUsage;
    }
    std::string tried;
    const std::string stub = find_stub(tried);
    if (stub.empty()) {
        r.error(std::string("installer stub ") + kStubName + " not found (looked in: " + tried + ")");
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
    // The archive must verify before it is wrapped.
    auto work = std::make_unique<LzhDecoder>();
    {
        ArchiveReader reader(idx.file, 0);
        for (const ArchiveMember& m : idx.members) {
            NullSink sink;
            const Status s = reader.extract(*m.h, sink, *work);
            if (s != Status::Ok && s != Status::UnsupportedMethod) {
                r.error(display_name(m.path) + ": " + status_text(s));
                return kFailed;
            }
        }
    }
    const std::string target = exe_name_for(c.archive);
    TempFile tmp;
    if (!tmp.create(target, err) || !append_file(stub, tmp, err) || !append_file(c.archive, tmp, err)) {
        r.error(err);
        return kFailed;
    }
    const uint64_t stub_size = stat_path(stub).size;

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
    size_t n = 0;
    for (const ArchiveMember& m : idx.members) {
        MemberHeader h;
        const Status s = reader.next(h);
        if (s != Status::Ok || h.crc != m.h->crc || h.original_size != m.h->original_size ||
            h.path_len != m.h->path_len || std::memcmp(h.path, m.h->path, h.path_len) != 0) {
            r.error("installer check failed at member " + display_name(m.path));
            return kFailed;
        }
        NullSink sink;
        const Status x = reader.extract(h, sink, *work);
        if (x != Status::Ok && x != Status::UnsupportedMethod) {
            r.error("installer check failed at member " + display_name(m.path) + ": " + status_text(x));
            return kFailed;
        }
        ++n;
    }
    MemberHeader h;
    if (reader.next(h) != Status::EndOfArchive) {
        r.error("installer check failed: extra data after the last member");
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
