// The installer's version block: its fixed size whatever the texts, the
// texts cut at their rooms, the fixed part's numbers, and writing it into a
// PE, which s does with stubs a user may point it at (QUORIN_SFX_STUB): a
// damaged resource tree is left alone, never read or written outside.
#include "fake_pe.h"
#include "pe_certificate.h"
#include "version_block.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace qsfx;

// Takes version blocks apart at byte level and checks how they are stamped into a PE image.
// strings_of walks a block through rd16, so the tests that use it check the layout along with the
// texts. pe_with_block wraps a block in a small image, which the stamping tests change in memory:
// one checks which bytes differ afterwards, the other damages an image in one way per case and
// expects no change. The offsets follow from the constants of fake_pe.h and kSection, and have to
// move with them.
uint16_t rd16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// The strings of a block, found by walking its structures by their
// lengths (the way Windows' VerQueryValue finds them).
std::map<std::u16string, std::u16string> strings_of(const std::vector<uint8_t>& b) {
    std::map<std::u16string, std::u16string> out;
    auto key_end = [&](size_t at) {
        // Three 16-bit fields (length, value length, type) come before the key, so it starts at
        // offset 6. The result is the offset of the key's terminating zero.
        size_t k = at + 6;
        while (rd16(b, k)) k += 2;
        return k;
    };
    auto key = [&](size_t at) {
        std::u16string s;
        for (size_t k = at + 6; rd16(b, k); k += 2) s += char16_t(rd16(b, k));
        return s;
    };
    // Skips the key's zero and rounds up to four bytes from the block's start. "VS_VERSION_INFO"
    // has 15 units, so its zero is at 6 + 30 = 36 and the value starts at 38 rounded up, which is
    // 40.
    auto value_at = [&](size_t at) { return (key_end(at) + 2 + 3) & ~size_t(3); };
    // A structure's length leaves out the padding behind it, so the next sibling is found by
    // rounding up. A zero length would keep the walk in place.
    auto next = [&](size_t at) { return (at + rd16(b, at) + 3) & ~size_t(3); };
    EXPECT_EQ(key(0), u"VS_VERSION_INFO");
    // The root's value is the 52-byte VS_FIXEDFILEINFO; the children start behind it, at 40 + 52 =
    // 92.
    for (size_t c = (value_at(0) + 52 + 3) & ~size_t(3); c < rd16(b, 0); c = next(c)) {
        if (key(c) != u"StringFileInfo") continue;
        for (size_t t = value_at(c); t < c + rd16(b, c); t = next(t))
            for (size_t s = value_at(t); s < t + rd16(b, t); s = next(s)) {
                std::u16string v;
                // For a string the value length counts UTF-16 units, not bytes, hence the factor 2
                // below.
                const size_t units = rd16(b, s + 2);
                EXPECT_LE(value_at(s) + 2 * units, s + rd16(b, s)) << "value past its structure";
                for (size_t k = 0; k < units && rd16(b, value_at(s) + 2 * k); ++k) v += char16_t(rd16(b, value_at(s) + 2 * k));
                out[key(s)] = v;
            }
    }
    return out;
}

TEST(VersionBlock, SameSizeAndFieldsForEveryText) {
    const std::string long_title(300, 'x');
    struct Row {
        VersionTexts in;
        std::u16string description, company, version;
        bool cut;
    } const rows[] = {
        {{}, u"Quorin installer", u"", u"", false},
        {{"Quorin デモ", "2.5.1", "Example K.K."}, u"Quorin デモ", u"Example K.K.", u"2.5.1", false},
        {{"T", std::string(63, '9'), ""}, u"T", u"", std::u16string(63, u'9'), false},
        {{"T", std::string(64, '9'), ""}, u"T", u"", std::u16string(63, u'9'), true},
        {{long_title, "", ""}, std::u16string(255, u'x'), u"", u"", true},
        // A bad UTF-8 byte is one replacement character, not lost text.
        {{"a\xFF" "b", "", "\xE3\x81"}, u"a\uFFFDb", u"\uFFFD\uFFFD", u"", false},
    };
    // The rows sit on both sides of the limits: 63 version characters fit and the 64th is cut, and
    // a long title keeps 255. An empty title gets the default name without counting as cut, and
    // the unfinished sequence E3 81 gives one U+FFFD for each of its two bytes.
    for (const Row& r : rows) {
        bool cut = false;
        const std::vector<uint8_t> b = version_block(r.in, &cut);
        EXPECT_EQ(b.size(), version_block_bytes());
        EXPECT_EQ(rd16(b, 0), b.size());
        EXPECT_EQ(cut, r.cut) << r.in.title;
        const auto s = strings_of(b);
        EXPECT_EQ(s.at(u"FileDescription"), r.description);
        EXPECT_EQ(s.at(u"ProductName"), r.description);
        EXPECT_EQ(s.at(u"CompanyName"), r.company);
        EXPECT_EQ(s.at(u"FileVersion"), r.version);
        EXPECT_EQ(s.at(u"ProductVersion"), r.version);
    }
}

// A character outside the BMP is two units: at the room's end it goes whole
// or not at all.
TEST(VersionBlock, CutNeverSplitsASurrogatePair) {
    // 254 letters and a pair make 256 units, one more than the room of 255, so the pair is dropped
    // whole and 254 units remain.
    std::string title(254, 'a');
    title += "\xF0\x9F\x98\x80";   // U+1F600
    bool cut = false;
    auto s = strings_of(version_block({title, "", ""}, &cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(s.at(u"ProductName"), std::u16string(254, u'a'));
    // With one letter less, 253 + 2 fills the room exactly and nothing is cut.
    title.erase(253, 1);
    s = strings_of(version_block({title, "", ""}, &cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ(s.at(u"ProductName").size(), 255u);
    EXPECT_EQ(s.at(u"ProductName").substr(253), u"\U0001F600");
}

TEST(VersionBlock, FixedNumbersFromTheLeadingDigits) {
    struct Row {
        const char* version;
        uint32_t ms, ls;
    } const rows[] = {
        {"1.2.3", 0x00010002, 0x00030000},
        {"1.2.3.4", 0x00010002, 0x00030004},
        {"1.2.3.4.5", 0x00010002, 0x00030004},
        {"2.1 beta", 0x00020001, 0},
        {"3", 0x00030000, 0},
        {"3.", 0x00030000, 0},
        {"1..2", 0x00010000, 0},
        {"007.010", 0x0007000A, 0},
        {"65535.65535.65535.65535", 0xFFFFFFFF, 0xFFFFFFFF},
        {"1.65536", 0, 0},
        {"99999999999999999999", 0, 0},
        {"v2", 0, 0},
        {" 1.2", 0, 0},
        {"", 0, 0},
    };
    for (const Row& r : rows) {
        uint32_t ms = 1, ls = 1;
        version_numbers(r.version, ms, ls);
        EXPECT_EQ(ms, r.ms) << r.version;
        EXPECT_EQ(ls, r.ls) << r.version;
    }
}

// A PE32+ file whose one section holds a resource tree: type 16, name 1,
// language 0, then the block.
constexpr size_t kSection = 0x200, kVa = 0x1000;
// The PE signature and file header take 24 bytes and the PE32+ optional header 112 before its
// directories. The resource directory is entry 2, at 8 bytes an entry.
constexpr size_t kRootDir = qsfx_test::kPeAt + 24 + 112 + 2 * 8;

void put32(std::string& s, size_t at, uint32_t v) { qsfx_test::poke32(s, at, v); }
void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v);
    s[at + 1] = char(v >> 8);
}

std::string pe_with_block(const std::vector<uint8_t>& block) {
    // Three directories of a 16-byte header and one 8-byte entry, then a 16-byte data entry: the
    // block starts 88 bytes into the tree.
    const size_t tree = 3 * (16 + 8) + 16, size = tree + block.size();
    // The section's size in the file is rounded up to a multiple of 0x200.
    std::string pe = qsfx_test::fake_pe(kSection + ((size + 0x1FF) & ~size_t(0x1FF)));
    const size_t sec = qsfx_test::kPeAt + 24 + qsfx_test::kOptSize;
    put32(pe, sec + 8, uint32_t(size));   // virtual size
    put32(pe, sec + 12, kVa);
    pe.replace(0x300, 30, std::string(30, '\0'));   // the decoy would sit in the tree
    put32(pe, kRootDir - 2 * 8 - 4, 16);              // sixteen directories
    put32(pe, kRootDir, kVa);
    put32(pe, kRootDir + 4, uint32_t(size));
    for (int level = 0; level < 3; ++level) {
        const size_t dir = kSection + 24 * level;
        put16(pe, dir + 14, 1);                                    // one entry by number
        put32(pe, dir + 16, level == 0 ? 16 : level == 1 ? 1 : 0);
        // The high bit marks an offset to another directory. The first two levels point to 24 and
        // 48 with it set, the last to the data entry at 72 without it.
        put32(pe, dir + 20, uint32_t(24 * (level + 1)) | (level < 2 ? 0x80000000u : 0));
    }
    // A data entry holds an address in the loaded image, not an offset in the tree: 0x1000 + 88 is
    // 0x1058, which lies at 0x258 in the file.
    put32(pe, kSection + 72, uint32_t(kVa + tree));   // the data entry
    put32(pe, kSection + 76, uint32_t(block.size()));
    pe.replace(kSection + tree, block.size(), std::string(block.begin(), block.end()));
    return pe;
}

TEST(VersionBlock, StampWritesOnlyTheBlockAndTheChecksum) {
    const std::string before = pe_with_block(version_block({}));
    std::string pe = before;
    // Points into the string's own buffer, so pe must not change its size from here on.
    auto* image = reinterpret_cast<uint8_t*>(pe.data());
    size_t at = 0, n = 0;
    ASSERT_TRUE(find_version_resource(image, pe.size(), at, n));
    EXPECT_EQ(n, version_block_bytes());
    ASSERT_EQ(stamp_version(image, pe.size(), {"Product", "1.2", "Me"}), VersionStamp::Stamped);
    const std::vector<uint8_t> now(pe.begin() + long(at), pe.begin() + long(at + n));
    EXPECT_EQ(now, version_block({"Product", "1.2", "Me"}));
    const size_t checksum = qsfx_test::kPeAt + 24 + 64;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= uint32_t(uint8_t(pe[checksum + i])) << (8 * i);
    // The sum is taken again with the field already filled, so it must not depend on the field's
    // own value.
    EXPECT_EQ(stored, pe_checksum(image, pe.size()));
    for (size_t i = 0; i < pe.size(); ++i) {
        if ((i < at || i >= at + n) && (i < checksum || i >= checksum + 4)) {
            ASSERT_EQ(pe[i], before[i]) << "byte " << i;
        }
    }
}

// Stubs that are not ours, or whose tree lies: nothing is written.
TEST(VersionBlock, StampLeavesOtherFilesAlone) {
    const std::string good = pe_with_block(version_block({}));
    {
        std::string copy = good;   // each case below breaks this one thing
        ASSERT_EQ(stamp_version(reinterpret_cast<uint8_t*>(copy.data()), copy.size(), {}), VersionStamp::Stamped);
    }
    std::vector<uint8_t> other = version_block({});
    other[6] = 'W';   // another key, same size
    struct Case {
        const char* what;
        std::string pe;
    } cases[] = {
        {"not a PE", std::string(4096, 'x')},
        {"cut inside the header", good.substr(0, 0x150)},
        {"cut inside the tree", good.substr(0, kSection + 40)},
        {"no resource directory", good},
        {"a block of another size", pe_with_block(std::vector<uint8_t>(version_block_bytes() - 4, 0))},
        {"a block of another key", pe_with_block(other)},
        {"the root outside every section", good},
        {"a subdirectory outside the tree", good},
        {"a data entry where a subdirectory is", good},
        {"data past the file's end", good},
        {"entry counts past the tree", good},
        {"no type 16", good},
        {"fewer than three directories", good},
    };
    // The indexes are positions in the table above: a row added in the middle shifts every one
    // behind it.
    put32(cases[3].pe, kRootDir, 0);
    put32(cases[6].pe, kRootDir, 0x9000);
    // The high bit stays set, so this is still a subdirectory, but at offset 0x7FF0, far behind
    // the tree.
    put32(cases[7].pe, kSection + 20, 0x80007FF0u);
    // Offset 48 without the high bit makes the language directory pass for a data entry.
    put32(cases[8].pe, kSection + 24 + 20, 48);
    put32(cases[9].pe, kSection + 76, 0x7FFFFFF0u);
    put16(cases[10].pe, kSection + 14, 0xFFFF);
    put32(cases[11].pe, kSection + 16, 3);
    // The resource directory is the third, so a count of 2 leaves it out although its bytes are
    // still there.
    put32(cases[12].pe, kRootDir - 2 * 8 - 4, 2);
    for (Case& c : cases) {
        const std::string before = c.pe;
        auto* image = reinterpret_cast<uint8_t*>(c.pe.data());
        EXPECT_EQ(stamp_version(image, c.pe.size(), {"X", "1", "Y"}), VersionStamp::NoRoom) << c.what;
        EXPECT_EQ(c.pe, before) << c.what;
    }
}

}  // namespace
