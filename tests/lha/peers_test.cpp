// Independent readers as oracles: lhasa, 7-Zip and bsdtar must read what we
// write; we must read what the LHA family wrote (the peer corpus, jlha).
#include "commands/command.h"
#include "support.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace lha_test;

std::string repeat(const std::string& unit, size_t n)
{
    std::string s;
    while (s.size() < n)
        s += unit;
    s.resize(n);
    return s;
}

struct Input {
    const char* name;
    std::string (*make)();
};

const Input kInputs[] = {
    {"empty", [] { return std::string(); }},
    {"one_byte", [] { return std::string("q"); }},
    {"run", [] { return std::string(100000, '\0'); }},
    {"single_symbol_blocks", [] { return std::string(300000, 'a'); }},
    {"random", [] { return random_bytes(50000, 11); }},
    {"text", [] { return text_bytes(120000, 12); }},
    {"beyond_window", [] { const std::string t = text_bytes(400000, 13); return t + random_bytes(9000, 14) + t; }},
    // A parse part of 256 KiB and a tail of one to three bytes: the last
    // block holds one or two literals coded with one bit each, after
    // blocks whose tables bsdtar keeps from (it once misread these).
    {"tail_literal_after_blocks", [] { return repeat(std::string("\0ABC", 4), 262145); }},
    {"tail_two_literals_after_blocks", [] { return repeat(std::string("\0\1", 2), 262146); }},
    {"tail_zero_after_runs", [] { return std::string(786433, '\0'); }},
};

struct PeerCase {
    const char* method;
    Input input;
    Peer peer;
};

std::vector<PeerCase> peer_cases()
{
    std::vector<PeerCase> v;
    for (const char* m : {"-jm0", "-jm5", "-jm6", "-jm7"})
        for (const Input& in : kInputs)
            for (Peer p : kPeers)
                v.push_back(PeerCase{m, in, p});
    return v;
}

class PeersReadOurs : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeersReadOurs, ByteIdenticalFiles)
{
    const PeerCase& c = GetParam();
    SKIP_WITHOUT(peer_tool(c.peer));
    TempDir dir;
    const std::string data = c.input.make();
    write_file(dir / "in" / "data.bin", data);
    write_file(dir / "in" / "sub" / "note.txt", "hello world\n");
    std::string report;
    // Relative paths keep their folders: run from the input's parent.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    const int rc = run_lha(std::string("a ") + c.method + " t.lzh in/data.bin in/sub/note.txt", &report);
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << report;
    ASSERT_EQ(run_lha("t " + (dir / "t.lzh").string(), &report), 0) << report;
    std::string log;
    ASSERT_EQ(peer_extract(c.peer, dir / "t.lzh", dir / "out", &log), 0) << log;
    const auto got = tree(dir / "out");
    ASSERT_EQ(got.size(), 2u) << log;
    EXPECT_EQ(got[0].first, "in/data.bin");
    EXPECT_TRUE(got[0].second == data) << "bytes differ";
    EXPECT_EQ(got[1].first, "in/sub/note.txt");
    EXPECT_EQ(got[1].second, "hello world\n");
}

INSTANTIATE_TEST_SUITE_P(MethodInputPeer, PeersReadOurs, ::testing::ValuesIn(peer_cases()),
    [](const auto& param_info) {
        return std::string(param_info.param.method + 1) + "_" + param_info.param.input.name + "_" +
               (param_info.param.peer == Peer::SevenZip ? "sevenzip" : peer_tool(param_info.param.peer));
    });

// A level-2 header whose natural size is a multiple of 256 would start with
// 0x00 (the end marker). We lengthen the CRC record instead of padding.
TEST(PeersReadOurs, HeaderSizeMultipleOf256)
{
    SKIP_WITHOUT("lhasa");
    SKIP_WITHOUT("7z");
    SKIP_WITHOUT("bsdtar");
    // Base 26 + CRC 5 + name (3 + n) + 0x41 27 + end: 61 + n. n = 195 gives 256.
    for (size_t n : {194u, 195u, 196u}) {
        TempDir dir;
        const std::string name = std::string(n - 4, 'n') + ".txt";
        write_file(dir / name, "payload\n");
        std::string report;
        ASSERT_EQ(run_lha("a -jp1 " + (dir / "t.lzh").string() + " " + (dir / name).string(), &report), 0) << report;
        const std::string bytes = read_file(dir / "t.lzh");
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_NE(bytes[0], '\0') << "header size low byte";
        std::string log;
        EXPECT_EQ(run("lhasa t " + quote(dir / "t.lzh"), &log), 0) << log;
        EXPECT_EQ(run("7z t " + quote(dir / "t.lzh"), &log), 0) << log;
        EXPECT_EQ(run("bsdtar -tf " + quote(dir / "t.lzh"), &log), 0) << log;
        EXPECT_NE(log.find(name), std::string::npos) << log;
    }
}

// A file time the level-2 base field cannot hold (after 2106-02-07) is
// written clamped there and in record 0x41 alike, so that bsdtar (which
// reads 0x41) and the others (the base field) give the file the same time.
TEST(PeersReadOurs, TimesBeyond2106AreTheSameForEveryReader)
{
    struct Case {
        const char* name;
        int64_t mtime, expect;
    };
    const Case cases[] = {
        {"in2020.txt", 1600000000, 1600000000},
        {"last.txt", 0xFFFFFFFFLL, 0xFFFFFFFFLL},        // 2106-02-07 06:28:15 UTC
        {"in2200.txt", 7258118400LL, 0xFFFFFFFFLL},      // 2200-01-01
    };
    TempDir dir;
    std::string names;
    for (const Case& c : cases) {
        write_file(dir / "in" / c.name, "time\n");
        const struct timespec ts[2] = {{static_cast<time_t>(c.mtime), 0}, {static_cast<time_t>(c.mtime), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "in" / c.name).c_str(), ts, 0), 0);
        names += std::string(" in/") + c.name;
    }
    std::string report;
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());   // the members keep their folder "in"
    const int rc = run_lha("a t.lzh" + names, &report);
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << report;
    ASSERT_EQ(run_lha("x " + (dir / "t.lzh").string() + " " + (dir / "ours").string() + "/", &report), 0) << report;
    std::vector<std::string> missing;
    std::vector<std::string> readers = {"ours"};
    for (Peer p : kPeers) {
        if (!have_tool(peer_tool(p))) {
            missing.push_back(peer_tool(p));
            continue;
        }
        std::string log;
        ASSERT_EQ(peer_extract(p, dir / "t.lzh", dir / peer_tool(p), &log), 0) << log;
        readers.push_back(peer_tool(p));
    }
    for (const std::string& r : readers) {
        for (const Case& c : cases) {
            struct stat st{};
            ASSERT_EQ(::stat((dir / r / "in" / c.name).c_str(), &st), 0) << r << " " << c.name;
            EXPECT_EQ(static_cast<int64_t>(st.st_mtime), c.expect) << r << " " << c.name;
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << "peer tool " << missing.front() << " is not installed";
}

// Japanese names: CP932 bytes for the Japanese tools, UTF-16 for readers
// that know extension 0x44; bsdtar uses the Unicode name.
TEST(PeersReadOurs, JapaneseNames)
{
    TempDir dir;
    const std::string name = "表示テスト.txt";   // 表 and ソ-like second bytes 0x5C in CP932
    write_file(dir / "d" / "日本語" / name, "kanji\n");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir / "d");
    std::string report;
    const int rc = run_lha("a t.lzh 日本語/" + name, &report);
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << report;
    // Ours: the name comes back exactly.
    ASSERT_EQ(run_lha("t " + (dir / "d" / "t.lzh").string(), &report), 0);
    EXPECT_NE(report.find("日本語\\" + name), std::string::npos) << report;
    ASSERT_EQ(run_lha("x " + (dir / "d" / "t.lzh").string() + " " + (dir / "x").string() + "/", &report), 0) << report;
    EXPECT_EQ(read_file(dir / "x" / "日本語" / name), "kanji\n");
    // The bytes on disk: 0x01 holds CP932 (表 = 95 5C).
    const std::string raw = read_file(dir / "d" / "t.lzh");
    EXPECT_NE(raw.find("\x95\x5C\x8E\xA6"), std::string::npos) << "CP932 name bytes";
    if (have_tool("bsdtar")) {
        std::string log;
        EXPECT_EQ(run("LC_ALL=C.UTF-8 bsdtar -tf " + quote(dir / "d" / "t.lzh"), &log), 0) << log;
        EXPECT_NE(log.find("日本語/" + name), std::string::npos) << log;
    }
}

// ---------------------------------------------------------------------------
// Our reader against archives from other tools.

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

std::vector<fs::path> corpus_archives()
{
    std::vector<fs::path> v;
    if (!fs::exists(peers_dir()))
        return v;
    for (auto& e : fs::recursive_directory_iterator(peers_dir())) {
        const std::string ext = lower(e.path().extension().string());
        if (e.is_regular_file() && (ext == ".lzh" || ext == ".lha" || ext == ".exe" || ext == ".lzs" || ext == ".pma"))
            v.push_back(e.path());
    }
    std::sort(v.begin(), v.end());
    return v;
}

TEST(WeReadPeers, EveryArchiveLhasaAccepts)
{
    SKIP_WITHOUT("lhasa");
    const auto archives = corpus_archives();
    if (archives.empty())
        GTEST_SKIP() << "peer corpus not found at " << peers_dir();
    size_t compared = 0, files = 0;
    for (const fs::path& a : archives) {
        SCOPED_TRACE(a.string());
        std::string log;
        if (run("lhasa t " + quote(a), &log) != 0 || log.find("Tested") == std::string::npos)
            continue;   // lhasa refuses it too (or tests nothing): not a reference
        if (a.filename() == "h2_huge.lzh")
            continue;   // lhasa 0.3.1 keeps only 32 bits of the size; see Huge64BitSizes
        TempDir dir;
        ASSERT_EQ(run("cd " + quote(dir / "theirs") + " 2>/dev/null || mkdir -p " + quote(dir / "theirs")), 0);
        run("cd " + quote(dir / "theirs") + " && lhasa xq " + quote(a), &log);
        std::string report;
        run_lha("x " + a.string() + " " + (dir / "ours").string() + "/", &report);
        const auto theirs = tree(dir / "theirs");
        const auto ours = tree(dir / "ours");
        // lhasa lower-cases DOS names and we keep them: compare names folded.
        std::map<std::string, std::string> mine;
        for (const auto& [name, bytes] : ours)
            mine[lower(name)] = bytes;
        for (const auto& [name, bytes] : theirs) {
            auto it = mine.find(lower(name));
            if (it == mine.end() && fs::is_directory(dir / "ours" / name))
                continue;   // a member flagged as a folder that carries data (OS/2 EAs): we make the folder
            if (it == mine.end()) {
                // Only a member we refuse may be missing, and the report must say why.
                EXPECT_TRUE(report.find("unsupported method") != std::string::npos ||
                            report.find("refused") != std::string::npos)
                    << name << " missing; report:\n" << report;
                continue;
            }
            // lhasa strips the 128-byte MacBinary header of Mac OS members; we keep the member's bytes.
            const bool macbinary = it->second.size() >= 128 + bytes.size() && it->second.compare(128, bytes.size(), bytes) == 0;
            EXPECT_TRUE(it->second == bytes || macbinary) << name << " differs";
            ++files;
        }
        ++compared;
    }
    EXPECT_GT(compared, 100u);
    EXPECT_GT(files, 100u);
}

TEST(WeReadPeers, UnsupportedMethodsAreNamedAndTheRestWorks)
{
    const fs::path a = peers_dir() / "pmarc2" / "pm2.pma";
    if (!fs::exists(a))
        GTEST_SKIP() << "peer corpus not found at " << peers_dir();
    std::string report;
    EXPECT_NE(run_lha("t " + a.string(), &report), 0);
    EXPECT_NE(report.find("unsupported method (-pm2-)"), std::string::npos) << report;
    EXPECT_EQ(run_lha("l " + a.string(), &report), 0) << report;
}

TEST(WeReadPeers, Huge64BitSizes)
{
    const fs::path a = peers_dir() / "morphos_lha_2717" / "h2_huge.lzh";
    if (!fs::exists(a))
        GTEST_SKIP() << "peer corpus not found at " << peers_dir();
    std::string report;
    ASSERT_EQ(run_lha("l " + a.string(), &report), 0) << report;
    EXPECT_NE(report.find("4718592000"), std::string::npos) << "size from extension 0x42:\n" << report;
}

TEST(WeReadPeers, JlhaHeaderLevels)
{
    SKIP_WITHOUT("jlha");
    TempDir dir;
    write_file(dir / "src" / "digits.txt", "123456789");
    write_file(dir / "src" / "sub" / "deep" / "t.txt", text_bytes(30000, 21));
    write_file(dir / "src" / "r.bin", random_bytes(3000, 22));
    for (int level : {0, 1, 2}) {
        for (int method : {5, 6, 7}) {
            SCOPED_TRACE("level " + std::to_string(level) + " -lh" + std::to_string(method) + "-");
            const fs::path arc = dir / ("j" + std::to_string(level) + std::to_string(method) + ".lzh");
            std::string log;
            ASSERT_EQ(run("cd " + quote(dir / "src") + " && jlha c" + std::to_string(level) + "o" + std::to_string(method) +
                          " " + quote(arc) + " digits.txt sub/deep/t.txt r.bin", &log), 0) << log;
            std::string report;
            ASSERT_EQ(run_lha("t " + arc.string(), &report), 0) << report;
            const fs::path out = dir / ("x" + std::to_string(level) + std::to_string(method));
            ASSERT_EQ(run_lha("x " + arc.string() + " " + out.string() + "/", &report), 0) << report;
            EXPECT_EQ(read_file(out / "digits.txt"), "123456789");
            EXPECT_TRUE(read_file(out / "sub" / "deep" / "t.txt") == read_file(dir / "src" / "sub" / "deep" / "t.txt"));
            EXPECT_TRUE(read_file(out / "r.bin") == read_file(dir / "src" / "r.bin"));
        }
    }
}

}  // namespace

namespace {

// LHa for UNIX 1.14i and OS-9/68K LHA store these folders as level-0 -lhd-
// entries with no name at all (name length 0, no 0xFF separators), and
// hello.txt without a folder. 7-Zip and jlha extract hello.txt alone at the
// top, bsdtar too (skipping the nameless entries with an error); lhasa 0.3.1
// lists and extracts nothing. Ours: what 7-Zip and jlha write, and the
// nameless entries named in the report.
TEST(WeReadPeers, NamelessLevel0FoldersReadAsSevenZipAndJlhaRead)
{
    for (const char* name : {"lha_unix114i/h0_subdir.lzh", "lha_osk_201/h0_subdir.lzh"}) {
        SCOPED_TRACE(name);
        const fs::path a = peers_dir() / name;
        if (!fs::exists(a))
            GTEST_SKIP() << "peer corpus not found at " << peers_dir();
        TempDir dir;
        std::string report;
        run_lha("x " + dq(a) + " " + dq(dir / "ours") + "/", &report);
        const auto ours = tree(dir / "ours");
        ASSERT_EQ(ours.size(), 1u) << report;
        EXPECT_EQ(ours[0].first, "hello.txt");
        EXPECT_EQ(ours[0].second, "hello world\n");
        EXPECT_NE(report.find("refused, empty name"), std::string::npos) << report;
        for (const std::string tool : {"7z", "jlha"}) {
            if (!have_tool(tool))
                continue;   // the fixed expectation above still holds
            const fs::path out = dir / tool;
            fs::create_directories(out);
            std::string log;
            run("cd " + quote(out) + " && " + (tool == "7z" ? "7z x -y " : "jlha x ") + quote(a), &log);
            EXPECT_EQ(tree(out), ours) << tool << ":\n" << log;
        }
    }
}

}  // namespace
