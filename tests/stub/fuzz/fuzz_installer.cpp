// libFuzzer target for the installer's core: one input is a whole installer
// file, taken through what the stub does before and while it writes —
// payload location and the end check, the control files and their names,
// the plan, verification, and run_plan over a file system in memory — and
// then, as text, through the install record reader and plan_removal.
//
// Traps (abort, so the fuzzer keeps the input):
//  - a write, folder or attribute change outside the install folder (its
//    parents may be created, nothing else there);
//  - any change at all when the plan refused a path or the settings a name;
//  - a temporary file left behind, or a failed/cancelled install that
//    leaves a new path;
//  - a success that misses a planned file or holds other bytes than the
//    member decodes to;
//  - a removal entry outside the install folder, the Start menu or the keys
//    an install makes.
// Payloads that declare more than kMaxBytes are only located and planned,
// so a run stays fast.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "control.h"
#include "install.h"
#include "manifest.h"
#include "names.h"
#include "payload.h"
#include "text.h"

namespace {

constexpr uint64_t kMaxBytes = 4u << 20;
const std::string kDir = "C:\\Fuzz\\Dir";
const std::string kPrograms = "C:\\Users\\f\\Start Menu\\Programs";

void trap(bool bad) {
    if (bad) abort();
}

bool under(const std::string& p, const std::string& root) {
    return p.size() > root.size() && qsfx::istarts_with(p, root) && p[root.size()] == '\\';
}

struct Node {
    std::string data;
    bool dir = false;
    int64_t mtime = 0;
};

class MemFs final : public qsfx::Platform {
public:
    std::map<std::string, Node> nodes;
    bool frozen = false;      // no change allowed at all
    uint64_t cancel_at = UINT64_MAX;
    // A file another program holds: replace() fails on it until the user
    // has pressed Retry `retries` times (then it is let go), or for good.
    std::string held;
    int retries = -1;                          // -1: never let go
    qsfx::Answer give_up = qsfx::Answer::No;   // the answer once not retrying

    struct Sink final : lha::ByteSink {
        std::string path, data;
        bool write(const void* d, size_t n) override {
            data.append(static_cast<const char*>(d), n);
            return true;
        }
    };

    void writing(const std::string& p, bool folder) {
        trap(frozen);
        trap(!under(p, kDir) && !(folder && (p == kDir || under(kDir, p))));
    }
    bool stat(const std::string& p, qsfx::FileInfo& out) override {
        out = qsfx::FileInfo{};
        auto it = nodes.find(p);
        if (it == nodes.end()) return false;
        out.exists = true;
        out.is_dir = it->second.dir;
        out.mtime = it->second.mtime;
        return true;
    }
    bool make_dir(const std::string& p) override {
        writing(p, true);
        nodes[p].dir = true;
        return true;
    }
    lha::ByteSink* begin_file(const std::string& p, std::string& temp) override {
        writing(p, false);
        temp = p + ".~tmp";
        auto* s = new Sink;
        s->path = temp;
        nodes[temp];
        return s;
    }
    bool end_file(lha::ByteSink* f, bool keep, int64_t mtime) override {
        auto* s = static_cast<Sink*>(f);
        if (keep) nodes[s->path] = {s->data, false, mtime};
        delete s;
        return true;
    }
    bool replace(const std::string& temp, const std::string& p) override {
        writing(p, false);
        trap(!nodes.count(temp));
        if (!held.empty() && p == held) return false;
        nodes[p] = nodes[temp];
        nodes.erase(temp);
        return true;
    }
    void remove(const std::string& p) override {
        writing(p, false);
        nodes.erase(p);
    }
    void remove_dir(const std::string& p) override {
        writing(p, true);
        for (auto& [k, v] : nodes)
            if (under(k, p)) return;   // only if empty
        nodes.erase(p);
    }
    bool set_attributes(const std::string& p, uint32_t) override {
        writing(p, false);
        return nodes.count(p) != 0;
    }
    int64_t local_to_utc(int64_t t) override { return t; }
    qsfx::Answer ask_overwrite(const std::string&) override { return qsfx::Answer::Yes; }
    bool in_use(const std::string& p, std::string& holders) override {
        if (held.empty() || p != held) return false;
        holders = "holder.exe";
        return true;
    }
    qsfx::Answer ask_in_use(const std::string& p, const std::string&) override {
        trap(p != held);
        if (retries < 0) return give_up;
        if (retries-- == 0) held.clear();
        return qsfx::Answer::Yes;
    }
    bool progress(uint64_t done, uint64_t) override { return done < cancel_at; }
};

struct Collect final : lha::ByteSink {
    std::string data;
    bool write(const void* d, size_t n) override {
        data.append(static_cast<const char*>(d), n);
        return true;
    }
};

void install(lha::ByteSource& src, const qsfx::Payload& p, bool refuse_names, uint8_t knob) {
    qsfx::Plan plan = qsfx::make_plan(p, kDir);
    MemFs fs;
    fs.nodes["C:\\Fuzz"].dir = true;
    fs.nodes[kDir + "\\keep.txt"] = {"existing", false, 1};
    if (!plan.files.empty() && (knob & 1)) fs.nodes[plan.files[0].target] = {"older", false, 0};
    if (knob & 2) fs.cancel_at = p.total_bytes / 2;
    if (!plan.files.empty() && (knob & 1) && (knob & 0x10)) {
        fs.held = plan.files[0].target;
        if (knob & 0x20) fs.retries = knob >> 6;
        else fs.give_up = knob & 0x40 ? qsfx::Answer::Cancel : qsfx::Answer::No;
    }
    const std::string held = fs.held;
    const std::map<std::string, Node> before = fs.nodes;
    // The glue never calls run_plan after a refusal; the core must refuse
    // by itself too.
    fs.frozen = !plan.refused.empty() || refuse_names;
    if (refuse_names && plan.refused.empty()) return;
    qsfx::Log log;
    qsfx::InstallResult r = qsfx::run_plan(src, plan, kDir, qsfx::resolve_flags(uint16_t(knob << 8 | knob)), fs, log);
    for (auto& [k, v] : fs.nodes) trap(k.size() > 5 && k.compare(k.size() - 5, 5, ".~tmp") == 0);
    if (!plan.refused.empty()) trap(r.code != qsfx::kExitFailed);
    if (r.code != qsfx::kExitOk) {
        for (auto& [k, v] : fs.nodes) trap(!before.count(k));
        if (!fs.held.empty()) trap(fs.nodes.at(held).data != "older");   // the held file as it was
        trap(!r.files.empty());
        return;
    }
    // Success: every planned file holds what its member decodes to, unless
    // a newer file was kept or the answer was no.
    for (const qsfx::PlanItem& f : plan.files) {
        auto it = fs.nodes.find(f.target);
        trap(it == fs.nodes.end());
        bool written = false;
        for (const std::string& w : r.files) written = written || w == f.rel;
        if (!written) continue;
        Collect c;
        trap(qsfx::extract_entry(src, *f.entry, c) != lha::Status::Ok);
        trap(c.data != it->second.data);
    }
}

void removal(const std::string& text) {
    qsfx::Manifest m;
    if (!qsfx::read_manifest(text, m)) return;
    m.install_dir = kDir;
    qsfx::Removal r = qsfx::plan_removal(m, kPrograms);
    for (const std::string& f : r.files) trap(!under(f, kDir));
    for (const std::string& d : r.dirs) trap(!under(d, kDir));
    for (const std::string& d : r.parents) trap(!under(kDir, d));
    for (const std::string& l : r.links) trap(!under(l, kPrograms));
    for (const std::string& l : r.link_dirs) trap(!under(l, kPrograms));
    for (const std::string& k : r.keys) trap(!qsfx::is_class_subkey(k));
    for (const qsfx::RegValue& v : r.values) trap(!qsfx::is_class_subkey(v.key));
    for (const std::string& k : r.record_keys)
        trap(!qsfx::iequals(k, qsfx::record_key(m.title)) && !qsfx::iequals(k, qsfx::uninstall_key(m.title)));
    for (const std::string& p : r.files) trap(p.find("\\..\\") != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lha::MemorySource src(data, size);
    qsfx::Payload p;
    std::string err;
    removal(std::string(reinterpret_cast<const char*>(data), size));
    if (qsfx::open_payload(src, nullptr, p, err) != lha::Status::Ok) return 0;
    qsfx::Control c = qsfx::parse_control(p.dollar);
    bool bad_names = !qsfx::check_control_names(c).empty();
    removal(p.notice);
    if (p.total_bytes > kMaxBytes) return 0;
    // Like the stub, the install runs on a verified payload; a damaged one
    // still goes through run_plan sometimes, which must then either write
    // only inside the folder or fail and take back what it made.
    std::string failed;
    bool verified = qsfx::verify_payload(src, p, failed) == lha::Status::Ok;
    uint8_t knob = size ? data[size - 1] : 0;
    if (verified || (knob & 4)) install(src, p, bad_names, knob);
    return 0;
}
