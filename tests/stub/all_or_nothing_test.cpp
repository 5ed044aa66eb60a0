// An installer installs all of its payload or nothing: cut, padded, joined
// and re-signed files are refused before anything is written, and so are
// members that would collide on one file or take the uninstaller's names.
#include <gtest/gtest.h>

#include "fake_pe.h"
#include "install.h"
#include "lzh_builder.h"
#include "payload.h"

using namespace qsfx;
using qsfx_test::Member;

namespace {

const std::vector<Member> kFiles = {
    {"$", "$InstallTitle=Cut\r\n"},
    {"a.txt", "first member\n"},
    {"doc/", ""},
    {"doc/b.txt", std::string(700, 'b')},
    {"c.bin", std::string(40, '\0')},   // low-entropy data: zeros like the end marker
};

std::string make(const std::vector<Member>& ms) { return qsfx_test::fake_pe(0x600) + qsfx_test::archive(ms); }

// What the installer does before its first write: locate, read every
// header, check the end, decode every member.
lha::Status check(const std::string& file, std::string* why = nullptr) {
    lha::MemorySource src(file.data(), file.size());
    Payload p;
    std::string err, failed;
    lha::Status s = open_payload(src, nullptr, p, err);
    if (s == lha::Status::Ok) s = verify_payload(src, p, failed);
    if (why) *why = err;
    return s;
}

}  // namespace

TEST(AllOrNothing, EveryCutIsRefused) {
    const std::string file = make(kFiles);
    ASSERT_EQ(check(file), lha::Status::Ok);
    // Every length from the empty overlay to one byte short, member
    // boundaries included.
    for (size_t n = 0x600; n < file.size(); ++n)
        EXPECT_NE(check(file.substr(0, n)), lha::Status::Ok) << "cut at " << n << " of " << file.size();
}

TEST(AllOrNothing, CutAtMemberBoundaryNamesTheMissingEnd) {
    std::vector<Member> head(kFiles.begin(), kFiles.begin() + 2);
    std::string file = make(head);
    file.pop_back();   // the end marker
    std::string why;
    EXPECT_EQ(check(file, &why), lha::Status::Truncated);
    EXPECT_NE(why.find("終わりの印がありません"), std::string::npos) << why;
}

TEST(AllOrNothing, AnythingAfterTheEndButTheDeclaredSignatureIsRefused) {
    const std::string good = make(kFiles);
    std::string first = make({kFiles[0], kFiles[1]});
    struct Case { const char* what; std::string file; };
    const Case cases[] = {
        {"one zero byte of padding", good + std::string(1, '\0')},
        {"padding of text", good + "padding"},
        {"a second archive joined", good + qsfx_test::archive({kFiles[3]})},
        {"a cut installer with another's tail", first.substr(0, first.size() - 1) + qsfx_test::archive({kFiles[4]}) + "x"},
        {"a certificate table nobody declared", good + qsfx_test::cert_table(64)},
    };
    for (const Case& c : cases) EXPECT_NE(check(c.file), lha::Status::Ok) << c.what;
}

TEST(AllOrNothing, SignatureMustBeWhereTheHeaderSays) {
    auto sign = [](std::string file, size_t pad, char pad_byte, uint32_t declared_at_delta, uint32_t size,
                   uint32_t cut) {
        file.append(pad, pad_byte);
        qsfx_test::set_security_dir(file, uint32_t(file.size() + declared_at_delta), size);
        file += qsfx_test::cert_table(size);
        return file.substr(0, file.size() - cut);
    };
    const std::string good = make(kFiles);
    const size_t align = (8 - good.size() % 8) % 8;
    struct Case { const char* what; std::string file; bool ok; };
    const Case cases[] = {
        {"aligned with zeros", sign(good, align, '\0', 0, 256, 0), true},
        {"no alignment needed", sign(good, 0, '\0', 0, 256, 0), true},
        {"alignment bytes not zero", sign(good, align ? align : 8, 'x', 0, 256, 0), false},
        {"eight bytes of gap", sign(good, 8, '\0', 0, 256, 0), false},
        {"signature cut short", sign(good, align, '\0', 0, 256, 16), false},
        {"bytes after the signature", sign(good, align, '\0', 0, 256, 0) + "tail", false},
        {"directory points before the end marker", sign(good, align, '\0', uint32_t(-8), 256, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.file) == lha::Status::Ok, c.ok) << c.what;
}

TEST(AllOrNothing, PlanRefusesCollidingAndReservedNames) {
    struct Case { const char* what; std::vector<Member> extra; };
    const Case cases[] = {
        {"same name twice", {{"a.txt", "again"}}},
        {"same name, other case", {{"A.TXT", "again"}}},
        {"the install record", {{"quorin-uninstall.dat", "QUORIN-SFX-MANIFEST 1\r\nI\tC:\\\r\nF\tx\r\n"}}},
        {"the uninstaller, other case", {{"Quorin-Uninstall.EXE", "MZ"}}},
        {"record through a dot folder", {{"./quorin-uninstall.dat", "x"}}},
        {"file where a folder is", {{"doc", "x"}}},
        {"member inside a file", {{"a.txt/inner.txt", "x"}}},
        {"trailing dot", {{"trail.", "1"}}},
    };
    const std::string dir = "C:\\Apps\\Cut";
    for (const Case& c : cases) {
        std::vector<Member> ms = kFiles;
        ms.insert(ms.end(), c.extra.begin(), c.extra.end());
        std::string file = make(ms);
        lha::MemorySource src(file.data(), file.size());
        Payload p;
        std::string err;
        ASSERT_EQ(open_payload(src, nullptr, p, err), lha::Status::Ok) << c.what << ": " << err;
        Plan plan = make_plan(p, dir);
        EXPECT_FALSE(plan.refused.empty()) << c.what;
    }
    // A record in a sub-folder is an ordinary file.
    std::vector<Member> ms = kFiles;
    ms.push_back({"doc/quorin-uninstall.dat", "x"});
    std::string file = make(ms);
    lha::MemorySource src(file.data(), file.size());
    Payload p;
    std::string err;
    ASSERT_EQ(open_payload(src, nullptr, p, err), lha::Status::Ok);
    EXPECT_TRUE(make_plan(p, dir).refused.empty());
}
