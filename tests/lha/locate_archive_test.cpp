// Which archive the library reads in another tool's self-extractor: an Amiga
// LhASfx stub holds its own usage archive before the one it extracts and
// records where the latter starts; a PMarc PMsfx stub opens with a
// header-shaped banner.
#include "crafted.h"
#include "legacy/locate_archive.h"
#include "locate_cases.h"
#include "support.h"

namespace {

using namespace lha_test;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void put_be32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The stub's first 56 bytes as LhASfx 1.2 writes them (HUNK_HEADER, two
// hunks, HUNK_CODE, a branch over "\0\0\xAB\xCD" "SFX!" ... offset), then
// code up to `size` bytes with no method id in it.
std::string lhasfx_stub(size_t size, uint32_t archive_at)
{
    std::string s(size, 'N');
    const uint32_t head[] = {0x3F3, 0, 3, 0, 1, 0x564, 0x2952, 0x3E9, 0x564, 0x6000001A, 0xABCD};
    for (size_t i = 0; i < std::size(head); ++i)
        put_be32(s, 4 * i, head[i]);
    s.replace(44, 4, "SFX!");
    put_be32(s, 48, 0x100);
    put_be32(s, 52, archive_at);
    return s;
}

TEST(LocateArchive, OtherToolsSelfExtractors)
{
    const std::string usage = archive_of({level0_raw("SFXUsage.txt", "usage: file.run -?\n", 0x178aae56)});
    const std::string real = archive_of({level0_raw("gpl-2", "the payload\n", 0x00cca869)});
    const size_t stub = 600;
    const uint64_t real_at = stub + usage.size() + 1;   // one byte of padding, as in LhASfx files
    auto sfx = [&](uint32_t recorded, const std::string& tail) { return lhasfx_stub(stub, recorded) + usage + '\0' + tail; };
    std::string damaged = real;
    damaged[1] ^= 0x01;   // header checksum
    const std::string pmsfx = std::string("\x18\x79-pms-S\x08\0\0\xd7\r\nPMsfx Version 2.00 for CP/M\r\n", 43) +
                              std::string(300, '\xc9');
    std::string no_hunk = sfx(static_cast<uint32_t>(real_at), real);
    no_hunk.replace(0, 4, "MZ\x90\x00", 4);
    const std::vector<LocateCase> cases{
        {"the recorded offset", sfx(static_cast<uint32_t>(real_at), real), lha::Status::Ok, real_at},
        {"damage there is reported, the usage archive is not read instead",
         sfx(static_cast<uint32_t>(real_at), damaged), lha::Status::BadHeaderChecksum, real_at},
        {"nothing appended: the offset is past the end", sfx(static_cast<uint32_t>(real_at), ""),
         lha::Status::NotFound, 0},
        {"an offset into the usage text", sfx(static_cast<uint32_t>(stub + 30), real), lha::Status::NotFound, 0},
        // Only a load file with the whole mark is an LhASfx stub: others are
        // scanned, which finds the first archive.
        {"the mark in a file that is not an Amiga load file", no_hunk, lha::Status::Ok, stub},
        {"no offset recorded", sfx(0, real), lha::Status::Ok, stub},
        {"a plain archive shorter than the mark", real, lha::Status::Ok, 0},
        // PMsfx: a jump over a banner whose bytes 2-6 read "-pms-".
        {"a PMarc self-extractor's banner", pmsfx + real, lha::Status::Ok, pmsfx.size()},
        {"a PMarc self-extractor with nothing appended", pmsfx, lha::Status::NotFound, 0},
    };
    expect_located(lha::locate_archive, cases);
}

// PMarc's self-extractor through the commands: its member listed, as lhasa
// lists it (-pm2- itself is not decoded).
TEST(LocateArchive, PmarcSfxFromTheCorpus)
{
    const fs::path sfx = peers_dir() / "pmarc2" / "sfx.com";
    if (!fs::exists(sfx))
        GTEST_SKIP() << "no corpus file " << sfx;
    std::string r;
    EXPECT_EQ(run_lha("l " + dq(sfx), &r), 0) << r;
    EXPECT_TRUE(has(r, "-pm2-") && has(r, "GPL-2.") && has(r, "18176")) << r;
}

// The corpus file through the commands: its payload, as lhasa reads it.
TEST(LocateArchive, AmigaLhaSfxFromTheCorpus)
{
    const fs::path sfx = peers_dir() / "lha_amiga_122" / "sfx.run";
    if (!fs::exists(sfx))
        GTEST_SKIP() << "no corpus file " << sfx;
    TempDir dir;
    std::string r;
    EXPECT_EQ(run_lha("l " + dq(sfx), &r), 0) << r;
    EXPECT_TRUE(has(r, "gpl-2") && !has(r, "SFXUsage")) << r;
    EXPECT_EQ(run_lha("x " + dq(sfx) + " " + dq(dir / "out") + "/", &r), 0) << r;
    const auto files = tree(dir / "out");
    ASSERT_EQ(files.size(), 1u) << r;
    EXPECT_EQ(files[0].first, "gpl-2");
    EXPECT_EQ(files[0].second.size(), 18092u);
    EXPECT_TRUE(has(files[0].second, "GNU GENERAL PUBLIC LICENSE")) << files[0].second.substr(0, 200);
}

}  // namespace
