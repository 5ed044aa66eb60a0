// The door between the archiver's s and the installer: an installer that s
// makes over a small fake PE, read back on the host by the installer's own
// payload reader (open_payload, verify_payload, extract_entry), and the
// stored golden installer that s must keep making byte for byte.
#include "fake_pe.h"
#include "payload.h"
#include "support.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>

namespace {

using lha_test::TempDir;
using lha_test::read_file;
using lha_test::write_file;
namespace fs = std::filesystem;

struct Member {
    const char* name;   // '/' between folders; a trailing '/' is a folder
    std::string bytes;
    int64_t mtime;
};

// Every kind of member the installer handles: the control files, a
// folder, a Japanese name, an empty file, binary bytes.
const Member kMembers[] = {
    {"$", "$InstallTitle=Golden\r\n$Version=1.2\r\n$Publisher=Quorin tests\r\n", 1600000000},
    {"!", "ようこそ\r\n", 1600000001},
    {"doc/readme.txt", "hello\r\n", 1600000002},
    {"doc/日本語.txt", "日本語\n", 1600000003},
    {"empty.txt", "", 1600000004},
    {"bin/tool.dat", std::string("\0\xFF\x01-lh5-\0\0MZ", 12), 1600000005},
    {"doc/", "", 1600000006},
    {"bin/", "", 1600000007},
};
constexpr size_t kStubBytes = 0x400;

void set_mtime(const fs::path& p, int64_t t) {
    struct utimbuf u{static_cast<time_t>(t), static_cast<time_t>(t)};
    ASSERT_EQ(::utime(p.c_str(), &u), 0) << p;
}

class ChangeDir {
public:
    explicit ChangeDir(const fs::path& to) : back_(fs::current_path()) { fs::current_path(to); }
    ~ChangeDir() { fs::current_path(back_); }
private:
    fs::path back_;
};

// The installer s makes of kMembers (stored, so that no encoder tuning
// changes its bytes) behind fake_pe(kStubBytes).
std::string make_installer(const TempDir& dir) {
    const fs::path src = dir / "src";
    for (const Member& m : kMembers)
        if (std::string_view(m.name).back() != '/') write_file(src / m.name, m.bytes);
    for (const Member& m : kMembers) set_mtime(src / m.name, m.mtime);   // folders last
    write_file(dir / "stub.exe", qsfx_test::fake_pe(kStubBytes));
    ::setenv("QUORIN_SFX_STUB", (dir / "stub.exe").c_str(), 1);
    std::string report;
    {
        ChangeDir in(src);
        EXPECT_EQ(lha_test::run_lha("a -jm0 " + lha_test::dq(dir / "golden.lzh") + " $ ! doc empty.txt bin", &report), 0)
            << report;
    }
    EXPECT_EQ(lha_test::run_lha("s " + lha_test::dq(dir / "golden.lzh"), &report), 0) << report;
    ::unsetenv("QUORIN_SFX_STUB");
    return read_file(dir / "golden.exe");
}

class StringSource final : public lha::ByteSource {
public:
    explicit StringSource(const std::string& s) : s_(s) {}
    int64_t read_at(uint64_t off, void* dst, size_t n) override {
        if (off >= s_.size()) return 0;
        const size_t k = std::min(n, size_t(s_.size() - off));
        std::memcpy(dst, s_.data() + off, k);
        return int64_t(k);
    }
private:
    const std::string& s_;
};

class StringSink final : public lha::ByteSink {
public:
    bool write(const void* d, size_t n) override {
        bytes.append(static_cast<const char*>(d), n);
        return true;
    }
    std::string bytes;
};

// What the installer sees of `installer`, checked against kMembers.
void expect_installer_reads(const std::string& installer) {
    StringSource src(installer);
    qsfx::Payload p;
    std::string error;
    ASSERT_EQ(qsfx::open_payload(src, nullptr, p, error), lha::Status::Ok) << error;
    EXPECT_EQ(p.archive_offset, kStubBytes);
    EXPECT_EQ(p.archive_end, installer.size() - 1);
    EXPECT_EQ(uint8_t(installer.back()), qsfx::kEndMarker);
    ASSERT_TRUE(p.has_dollar && p.has_notice);
    EXPECT_EQ(p.dollar, kMembers[0].bytes);
    EXPECT_EQ(p.notice, kMembers[1].bytes);
    ASSERT_EQ(p.entries.size(), std::size(kMembers) - 2);
    for (const qsfx::Entry& e : p.entries) {
        const Member* m = nullptr;
        for (const Member& k : kMembers)
            if (e.name == k.name) m = &k;   // a folder's name ends with '/' there too
        ASSERT_NE(m, nullptr) << "unexpected member " << e.name;
        EXPECT_EQ(e.is_dir, std::string_view(m->name).back() == '/') << e.name;
        EXPECT_EQ(e.mtime, m->mtime) << e.name;
        EXPECT_EQ(e.original_size, m->bytes.size()) << e.name;
        StringSink out;
        EXPECT_EQ(qsfx::extract_entry(src, e, out), lha::Status::Ok) << e.name;
        EXPECT_EQ(out.bytes, m->bytes) << e.name;
    }
    std::string failed;
    EXPECT_EQ(qsfx::verify_payload(src, p, failed), lha::Status::Ok) << failed;
}

const fs::path kGolden = fs::path(QUORIN_DATA_DIR) / "golden-installer.exe";

TEST(SfxPayload, InstallerMadeBySReadsBackInTheInstaller) {
    TempDir dir;
    expect_installer_reads(make_installer(dir));
}

// The stored installer pins both sides: the reader must keep reading it,
// and s must keep writing it (its bytes depend only on the members' bytes,
// names, times and attributes). When the format changes on purpose, make it
// again with QSFX_GOLDEN_OUT=FILE and look at the difference first.
TEST(SfxPayload, GoldenInstallerReadsAndIsWrittenAgainByteForByte) {
    TempDir dir;
    const std::string made = make_installer(dir);
    if (const char* out = std::getenv("QSFX_GOLDEN_OUT")) write_file(out, made);
    const std::string golden = read_file(kGolden);
    ASSERT_FALSE(golden.empty()) << kGolden;
    expect_installer_reads(golden);
    ASSERT_EQ(made.size(), golden.size());
    size_t first = 0;
    while (first < made.size() && made[first] == golden[first]) ++first;
    EXPECT_EQ(first, made.size()) << "first difference at byte " << first;
}

// The layout's rule for s: the installer looks no further than
// kOverlayScanLimit past the stub's image for its archive.
TEST(SfxPayload, SRefusesAStubWhoseArchiveTheInstallerWouldNotFind) {
    TempDir dir;
    write_file(dir / "a.txt", "a");
    std::string report;
    ASSERT_EQ(lha_test::run_lha("a -jp1 " + lha_test::dq(dir / "x.lzh") + " " + lha_test::dq(dir / "a.txt"), &report),
              0)
        << report;
    struct Case {
        const char* what;
        size_t overlay;
        bool refused;
    } const cases[] = {
        {"nothing after the image", 0, false},
        {"a signature's worth after it", 8 * 1024, false},
        {"just within the scan", qsfx::kOverlayScanLimit - 1, false},
        {"at the scan's end", qsfx::kOverlayScanLimit, true},
        {"larger than any stub with its signature", qsfx::kMaxArchiveStart, true},
    };
    for (const Case& c : cases) {
        write_file(dir / "stub.exe", qsfx_test::fake_pe(kStubBytes) + std::string(c.overlay, '\0'));
        ::setenv("QUORIN_SFX_STUB", (dir / "stub.exe").c_str(), 1);
        fs::remove(dir / "x.exe");
        const int rc = lha_test::run_lha("s " + lha_test::dq(dir / "x.lzh"), &report);
        ::unsetenv("QUORIN_SFX_STUB");
        EXPECT_EQ(rc != 0, c.refused) << c.what << "\n" << report;
        EXPECT_EQ(fs::exists(dir / "x.exe"), !c.refused) << c.what;
        if (c.refused) {
            EXPECT_TRUE(report.find("would not find its archive") != std::string::npos ||
                        report.find("bytes, more than an") != std::string::npos)
                << report;
        }
    }
}

}  // namespace
