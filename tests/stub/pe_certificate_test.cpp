// The certificate-table entry of an uninstaller copied out of an installer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fake_pe.h"
#include "payload.h"
#include "pe_certificate.h"

using namespace qsfx;
using qsfx_test::cert_table;
using qsfx_test::fake_pe;
using qsfx_test::set_security_dir;

namespace {

class StringSource final : public lha::ByteSource {
public:
    explicit StringSource(const std::string& s) : s_(s) {}
    int64_t read_at(uint64_t off, void* dst, size_t n) override {
        if (off >= s_.size()) return 0;
        n = std::min<size_t>(n, s_.size() - size_t(off));
        std::memcpy(dst, s_.data() + off, n);
        return int64_t(n);
    }
private:
    const std::string& s_;
};

uint8_t* bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

struct Directory {
    uint64_t offset = 0, size = 0;
};
Directory entry_of(const std::string& pe) {
    StringSource src(pe);
    Directory e;
    pe_certificate_table(src, e.offset, e.size);
    return e;
}

uint32_t stored_checksum(const std::string& pe) {
    const size_t at = qsfx_test::kPeAt + 24 + 64;
    return uint8_t(pe[at]) | uint8_t(pe[at + 1]) << 8 | uint8_t(pe[at + 2]) << 16 | uint32_t(uint8_t(pe[at + 3])) << 24;
}

}  // namespace

TEST(Certificate, UninstallerOfASignedInstaller) {
    constexpr size_t kImage = 0x1000;
    struct Row {
        const char* what;
        std::string stub_tail;      // what follows the image in the stub part
        CertificateEntry result;
        uint64_t offset, size;
    };
    const std::string sig = cert_table(1472);
    std::string padded = cert_table(1468).substr(0, 1468);
    padded[0] = char(1468 & 0xFF), padded[1] = char(1468 >> 8);
    padded += std::string(4, '\0');
    std::string wrong_type = sig;
    wrong_type[6] = 0x01;
    std::string too_long = sig;
    too_long[0] = char(0xFF), too_long[1] = char(0x7F);
    const Row rows[] = {
        {"unsigned stub: the installer's entry goes", "", CertificateEntry::Cleared, 0, 0},
        {"signed stub: its own table again", sig, CertificateEntry::OwnTable, kImage, 1472},
        {"a table padded to 8 bytes", padded, CertificateEntry::OwnTable, kImage, 1472},
        {"not a certificate table", std::string(64, 'x'), CertificateEntry::Cleared, 0, 0},
        {"a table that is not Authenticode", wrong_type, CertificateEntry::Cleared, 0, 0},
        {"a length past the end", too_long, CertificateEntry::Cleared, 0, 0},
        {"a table followed by more", sig + std::string(16, '\0'), CertificateEntry::Cleared, 0, 0},
        {"cut inside the table header", sig.substr(0, 6), CertificateEntry::Cleared, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The installer's header names its own signature far past the stub.
        std::string stub = fake_pe(kImage) + r.stub_tail;
        set_security_dir(stub, 49048, 1472);
        EXPECT_EQ(settle_certificate_entry(bytes(stub), stub.size()), r.result);
        const Directory e = entry_of(stub);
        EXPECT_EQ(e.offset, r.offset);
        EXPECT_EQ(e.size, r.size);
        EXPECT_EQ(stored_checksum(stub), pe_checksum(bytes(stub), stub.size()));
        // The image and the signature bytes are as they were.
        EXPECT_EQ(stub.substr(kImage), r.stub_tail);
    }
}

TEST(Certificate, ChecksumOfKnownBytesAndTheFieldLeftOut) {
    std::string pe = fake_pe(0x400);
    const uint32_t before = pe_checksum(bytes(pe), pe.size());
    qsfx_test::poke32(pe, qsfx_test::kPeAt + 24 + 64, 0xDEADBEEF);   // the field does not count
    EXPECT_EQ(pe_checksum(bytes(pe), pe.size()), before);
    pe[0x3FF] = 1;   // a word changes by 0x100
    EXPECT_EQ(pe_checksum(bytes(pe), pe.size()), before + 0x100);
    pe += '\x07';    // an odd length: the last byte is a word of its own
    EXPECT_EQ(pe_checksum(bytes(pe), pe.size()), before + 0x100 + 7 + 1);
}

TEST(Certificate, NotAPeIsLeftAlone) {
    struct Row { const char* what; std::string data; };
    std::string cut = fake_pe(0x1000).substr(0, qsfx_test::kPeAt + 100);
    std::string bad_magic = fake_pe(0x1000);
    bad_magic[qsfx_test::kPeAt + 24] = 0x07;
    std::string far_header = fake_pe(0x1000);
    qsfx_test::poke32(far_header, 0x3C, 0x7FFFFFF0);
    const Row rows[] = {
        {"empty", ""}, {"text", std::string(200, 'M')}, {"cut in the optional header", cut},
        {"unknown magic", bad_magic}, {"header offset past the end", far_header},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string copy = r.data;
        EXPECT_EQ(settle_certificate_entry(bytes(copy), copy.size()), CertificateEntry::NotPe);
        EXPECT_EQ(copy, r.data);
        EXPECT_EQ(pe_checksum(bytes(copy), copy.size()), 0u);
    }
}
