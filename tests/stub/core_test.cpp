// Host tests of the stub's portable core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "cmdline.h"
#include "control.h"
#include "flags.h"
#include "install.h"
#include "fake_pe.h"
#include "lzh_builder.h"
#include "manifest.h"
#include "pathsafe.h"
#include "pathvars.h"
#include "payload.h"
#include "text.h"

using namespace qsfx;
using qsfx_test::Member;
using qsfx_test::fake_pe;

// ------------------------------------------------------------ control --

TEST(Control, ParsesEveryKeyWithBomAndCrLf) {
    Control c = parse_control(
        "\xEF\xBB\xBF$WindowTitle=セットアップ\r\n$InstallTitle=Demo App\r\n$InstallDir=%ProgramFiles%\\Demo\r\n"
        "$Flag=2305\r\n$ClassTitle=関連付けますか\r\n$AskRegist\r\n$Command=%WORK%\\demo.exe /first\r\n"
        "$GroupTitle=Demo\r\n$Class=dmo,Demo file,demo.exe,Demo.File\r\n$Class=.dm2,Other,bin\\d2.exe,Demo.Two\r\n"
        "$Group=,Demo,demo.exe\r\n$Group=Tools,Help,doc\\help.txt,demo.ico\r\n$Unknown=whatever\r\n");
    EXPECT_EQ(c.window_title, "セットアップ");
    EXPECT_EQ(c.install_title, "Demo App");
    EXPECT_EQ(c.install_dir, "%ProgramFiles%\\Demo");
    EXPECT_TRUE(c.has_flag);
    EXPECT_EQ(c.flag, 2305);
    EXPECT_EQ(c.class_title, "関連付けますか");
    EXPECT_TRUE(c.ask_regist);
    EXPECT_EQ(c.command, "%WORK%\\demo.exe /first");
    EXPECT_EQ(c.group_title, "Demo");
    ASSERT_EQ(c.classes.size(), 2u);
    EXPECT_EQ(c.classes[0].extension, ".dmo");   // dot added
    EXPECT_EQ(c.classes[0].regkey, "Demo.File");
    EXPECT_EQ(c.classes[1].extension, ".dm2");
    EXPECT_EQ(c.classes[1].file, "bin\\d2.exe");
    ASSERT_EQ(c.groups.size(), 2u);
    EXPECT_EQ(c.groups[0].menu, "");
    EXPECT_EQ(c.groups[0].icon, "");
    EXPECT_EQ(c.groups[1].menu, "Tools");
    EXPECT_EQ(c.groups[1].icon, "demo.ico");
    EXPECT_TRUE(c.warnings.empty());
}

TEST(Control, LfOnlyCaseSensitiveKeysAndBadLines) {
    Control c = parse_control("$windowtitle=lower\n$InstallTitle=T\n$Flag=abc\n$Class=a,b\n$Group=x\n$AskRegist=0\n");
    EXPECT_EQ(c.window_title, "");         // keys are exact-case
    EXPECT_EQ(c.install_title, "T");       // LF-only lines
    EXPECT_EQ(c.flag, 0);                  // no number: no bits, and a warning
    EXPECT_TRUE(c.classes.empty());
    EXPECT_TRUE(c.groups.empty());
    EXPECT_TRUE(c.ask_regist);             // presence is what counts
    EXPECT_EQ(c.warnings.size(), 3u);
}

TEST(Control, EmptyFileAndNoticeLines) {
    Control c = parse_control("");
    EXPECT_FALSE(c.has_flag);
    EXPECT_FALSE(c.ask_regist);
    auto lines = text_lines("\xEF\xBB\xBFone\r\ntwo\n\r\nfour");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "four");
}

static std::string read_fixture(const char* name) {
    std::ifstream in(std::string(QUORIN_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files the builder's control-file test must produce byte for byte.
TEST(Control, ReadsWhatTheBuilderWrites) {
    const std::string setup = read_fixture("control-files.setup");
    const std::string notice = read_fixture("control-files.notice");
    ASSERT_FALSE(setup.empty());
    ASSERT_FALSE(notice.empty());
    Control c = parse_control(setup);
    EXPECT_EQ(c.window_title, "ビューア セットアップ 😀");
    EXPECT_EQ(c.install_title, "Viewer 2.1");
    EXPECT_EQ(c.install_dir, "%ProgramFiles%\\Viewer");
    EXPECT_TRUE(c.has_flag);
    EXPECT_EQ(c.flag, 2577);   // 2561 and &H10 in the pack list, as the window shows them
    EXPECT_EQ(c.class_title, "関連付けますか?");
    EXPECT_TRUE(c.ask_regist);
    EXPECT_EQ(c.command, "viewer.exe /first \"a b\"");
    EXPECT_EQ(c.version, "2.1.0");
    EXPECT_EQ(c.publisher, "株式会社 \"ビューア\" & Co.");   // trimmed
    EXPECT_EQ(c.group_title, "ビューア");
    ASSERT_EQ(c.classes.size(), 1u);
    EXPECT_EQ(c.classes[0].extension, ".vwd");
    EXPECT_EQ(c.classes[0].title, "Viewer 文書");
    EXPECT_EQ(c.classes[0].regkey, "Viewer.Document");
    ASSERT_EQ(c.groups.size(), 2u);
    EXPECT_EQ(c.groups[1].menu, "Tools");
    EXPECT_EQ(c.groups[1].file, "doc\\readme.txt");
    EXPECT_EQ(c.groups[1].icon, "viewer.exe");
    EXPECT_TRUE(c.warnings.empty());     // the unknown $Future is no warning
    EXPECT_TRUE(c.bad_entries.empty());
    const auto lines = text_lines(notice);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ご利用ありがとうございます。");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Café = 😀 OK");
}

TEST(Control, VersionAndPublisherOptionalLaterWins) {
    Control old = parse_control("$InstallTitle=T\r\n");
    EXPECT_EQ(old.version, "");
    EXPECT_EQ(old.publisher, "");
    Control c = parse_control("$Version=1\n$Version= 2.0 \n$version=3\n$Publisher\n$Publisher=-x=y\n");
    EXPECT_EQ(c.version, "2.0");
    EXPECT_EQ(c.publisher, "-x=y");
    EXPECT_TRUE(c.warnings.empty());
}

// -------------------------------------------------------------- flags --

TEST(Flags, EachPairNeitherYesNoBoth) {
    struct Row { uint16_t flag; bool run, ask, keep_newer, attrs; };
    const Row rows[] = {
        {0x0000, true, true, true, true},        // neither bit: defaults
        {0x0001, true, true, true, true},
        {0x0100, false, true, true, true},
        {0x0101, false, true, true, true},       // both: do not run
        {0x0002, true, false, true, true},
        {0x0200, true, true, true, true},
        {0x0202, true, true, true, true},        // both: ask
        {0x0008, true, true, false, true},
        {0x0800, true, true, true, true},
        {0x0808, true, true, true, true},        // both: keep the newer file
        {0x0010, true, true, true, true},
        {0x1000, true, true, true, false},
        {0x1010, true, true, true, false},       // both: leave attributes alone
        {0x000B, true, false, false, true},      // pairs are independent
        {0x1F1B, false, true, true, false},
    };
    for (const Row& r : rows) {
        Options o = resolve_flags(r.flag);
        SCOPED_TRACE(r.flag);
        EXPECT_EQ(o.run_command, r.run);
        EXPECT_EQ(o.ask_overwrite, r.ask);
        EXPECT_EQ(o.keep_newer, r.keep_newer);
        EXPECT_EQ(o.restore_attributes, r.attrs);
    }
}

// ---------------------------------------------------------- path vars --

TEST(PathVars, ExpandsKnownNamesAnyCase) {
    PathVars v{"D:\\Apps\\Demo", "C:\\windows", "C:\\windows\\system32", "C:\\", "C:\\Program Files",
               "E:\\Old\\Demo"};
    struct Row { const char* in; const char* out; };
    const Row rows[] = {
        {"%WORK%\\a.exe", "D:\\Apps\\Demo\\a.exe"},
        {"%work%\\a.exe", "D:\\Apps\\Demo\\a.exe"},
        {"%WinDir%\\notepad.exe", "C:\\windows\\notepad.exe"},
        {"%SystemDir%", "C:\\windows\\system32"},
        {"%WinRoot%\\Tools", "C:\\Tools"},          // no doubled backslash
        {"%WinRoot%Tools", "C:\\Tools"},
        {"%ProgramFiles%\\Demo", "C:\\Program Files\\Demo"},
        {"%Search%", "E:\\Old\\Demo"},
        {"%Nope%\\x", "%Nope%\\x"},                  // unknown names stay
        {"100% sure", "100% sure"},
        {"%WORK% and %WORK%", "D:\\Apps\\Demo and D:\\Apps\\Demo"},
    };
    for (const Row& r : rows) EXPECT_EQ(expand_vars(r.in, v), r.out) << r.in;
}

// ----------------------------------------------------------- cmd line --

TEST(Text, DecimalAtTheEdges) {
    struct { uint64_t v; const char* text; } cases[] = {
        {0, "0"}, {9, "9"}, {10, "10"}, {4294967296ULL, "4294967296"},
        {18446744073709551615ULL, "18446744073709551615"},   // all 20 digits
    };
    for (const auto& c : cases) EXPECT_EQ(decimal(c.v), c.text);
}

// UTF-16 from the system (names in headers, paths from Win32): every length
// of UTF-8 sequence at its edges, pairs, and lone or swapped surrogates.
TEST(Text, Utf16ToUtf8) {
    struct Row {
        std::vector<uint16_t> in;
        const char* out;
    };
    const Row rows[] = {
        {{}, ""},
        {{'a', 0x7F}, "a\x7F"},
        {{0x80, 0x7FF}, "\xC2\x80\xDF\xBF"},
        {{0x800, 0x30A2, 0xFFFF}, "\xE0\xA0\x80\xE3\x82\xA2\xEF\xBF\xBF"},
        {{0xD800, 0xDC00}, "\xF0\x90\x80\x80"},            // U+10000
        {{0xDBFF, 0xDFFF, 'x'}, "\xF4\x8F\xBF\xBFx"},       // U+10FFFF
        {{0xD800}, "\xEF\xBF\xBD"},                         // lone high: U+FFFD
        {{0xDC00, 0xD800, 'y'}, "\xEF\xBF\xBD\xEF\xBF\xBDy"},   // swapped pair
    };
    for (const Row& r : rows) EXPECT_EQ(utf16_to_utf8(r.in.data(), r.in.size()), r.out) << r.out;
}

TEST(Text, StripLongPrefix) {
    const char* const rows[][2] = {
        {"\\\\?\\C:\\Apps\\x", "C:\\Apps\\x"},
        {"\\\\?\\UNC\\srv\\share\\x", "\\\\srv\\share\\x"},
        {"\\\\?\\unc\\srv", "\\\\srv"},
        {"//?/UNC/srv/x", "\\\\srv\\x"},
        {"\\\\.\\C:\\x", "C:\\x"},
        {"\\\\srv\\x", "\\\\srv\\x"},
        {"C:/a/b", "C:\\a\\b"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(strip_long_prefix(r[0]), r[1]) << r[0];
}

TEST(CmdLine, Table) {
    struct Row {
        const char* line;
        bool ok;
        UiMode ui;
        const char* dir;   // null: none given
        const char* log;
        bool verify, list, help, norun;
    };
    const Row rows[] = {
        {"setup.exe", true, UiMode::Full, nullptr, "", false, false, false, false},
        {"setup.exe /S", true, UiMode::VerySilent, nullptr, "", false, false, false, false},
        {"setup.exe -verysilent", true, UiMode::VerySilent, nullptr, "", false, false, false, false},
        {"setup.exe /silent", true, UiMode::Silent, nullptr, "", false, false, false, false},
        {"setup.exe /VERYSILENT /SILENT", true, UiMode::VerySilent, nullptr, "", false, false, false, false},
        {"\"C:\\my dl\\setup.exe\" /S /D=C:\\Program Files\\My App", true, UiMode::VerySilent,
         "C:\\Program Files\\My App", "", false, false, false, false},
        {"setup.exe /D=C:\\a b  ", true, UiMode::Full, "C:\\a b", "", false, false, false, false},
        {"setup.exe /DIR=\"C:\\My Apps\\\" /LOG=\"C:\\t\\log file.txt\"", true, UiMode::Full, "C:\\My Apps\\",
         "C:\\t\\log file.txt", false, false, false, false},
        {"setup.exe -dir=C:\\x /norun", true, UiMode::Full, "C:\\x", "", false, false, false, true},
        {"setup.exe /VERIFY", true, UiMode::Full, nullptr, "", true, false, false, false},
        {"setup.exe /list /s", true, UiMode::VerySilent, nullptr, "", false, true, false, false},
        {"setup.exe /?", true, UiMode::Full, nullptr, "", false, false, true, false},
        {"setup.exe /bogus", false, UiMode::Full, nullptr, "", false, false, false, false},
        {"setup.exe stray", false, UiMode::Full, nullptr, "", false, false, false, false},
        {"setup.exe /DIR=", false, UiMode::Full, nullptr, "", false, false, false, false},
        {"setup.exe /LOG=", false, UiMode::Full, nullptr, "", false, false, false, false},
        {"setup.exe /D=", false, UiMode::Full, nullptr, "", false, false, false, false},
        // Wrappers (wine, PowerShell, Python, CreateProcess helpers) quote the whole switch.
        {"setup.exe /S \"/D=C:\\Program Files\\Q\"", true, UiMode::VerySilent, "C:\\Program Files\\Q", "", false,
         false, false, false},
        {"setup.exe \"/D=C:\\Program Files\\Q\" /NORUN", true, UiMode::Full, "C:\\Program Files\\Q", "", false, false,
         false, true},
        {"setup.exe /D=\"C:\\My Apps\\Q\" /LOG=x.log", true, UiMode::Full, "C:\\My Apps\\Q", "x.log", false, false,
         false, false},
        {"setup.exe \"/D=\"", false, UiMode::Full, nullptr, "", false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        CmdLine c = parse_command_line(r.line);
        EXPECT_EQ(c.ok, r.ok) << c.error;
        if (!r.ok) {
            EXPECT_FALSE(c.error.empty());
            continue;
        }
        EXPECT_EQ(c.ui, r.ui);
        EXPECT_EQ(c.has_dir, r.dir != nullptr);
        if (r.dir) {
            EXPECT_EQ(c.dir, r.dir);
        }
        EXPECT_EQ(c.log, r.log);
        EXPECT_EQ(c.verify, r.verify);
        EXPECT_EQ(c.list, r.list);
        EXPECT_EQ(c.help, r.help);
        EXPECT_EQ(c.norun, r.norun);
    }
}

// --------------------------------------------------------- path safety --

// The reasons the user reads: one of its own for each verdict, in order.
// Each switch turns on its own setting and no other, in any case and with
// either lead character; near misses are refused.
TEST(CmdLine, EachSwitchSetsItsOwnField) {
    struct Row {
        const char* option;
        bool CmdLine::*field;
    };
    const Row rows[] = {
        {"/VERIFY", &CmdLine::verify},    {"-list", &CmdLine::list},       {"/NoRun", &CmdLine::norun},
        {"/uninstall", &CmdLine::uninstall}, {"-ELEVATED", &CmdLine::elevated}, {"/?", &CmdLine::help},
        {"/h", &CmdLine::help},           {"-HELP", &CmdLine::help},
    };
    bool CmdLine::*const all[] = {&CmdLine::verify, &CmdLine::list, &CmdLine::norun,
                                  &CmdLine::uninstall, &CmdLine::elevated, &CmdLine::help};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.option);
        const CmdLine c = parse_command_line(std::string("setup.exe ") + r.option);
        ASSERT_TRUE(c.ok) << c.error;
        for (bool CmdLine::*f : all) EXPECT_EQ(c.*f, f == r.field);
    }
    for (const char* bad : {"/VERIFYX", "/LIS", "/HE", "/??", "/UNINSTALL=1"}) {
        EXPECT_FALSE(parse_command_line(std::string("setup.exe ") + bad).ok) << bad;
    }
    const CmdLine h = parse_command_line("setup.exe /HANDOFF=12,34");
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.handoff, "12,34");
}

TEST(PathSafety, JapaneseReasonForEachVerdict) {
    const std::pair<PathVerdict, const char*> rows[] = {
        {PathVerdict::Ok, "問題ありません"},
        {PathVerdict::Empty, "名前が空です"},
        {PathVerdict::Absolute, "絶対パスです"},
        {PathVerdict::DriveOrStream, "ドライブ名かストリーム名 (:) を含みます"},
        {PathVerdict::ParentClimb, "「..」で上のフォルダに出ます"},
        {PathVerdict::BadComponent, "点や空白だけの名前です"},
        {PathVerdict::ReservedName, "デバイス名 (CON, NUL, COM1 など) です"},
        {PathVerdict::BadChar, "ファイル名に使えない文字を含みます"},
        {PathVerdict::TrailingDotOrBlank, "名前が点か空白で終わります (Windows では消えます)"},
    };
    for (const auto& [v, text] : rows) EXPECT_STREQ(verdict_text_ja(v), text) << int(v);
    EXPECT_STREQ(verdict_text_ja(PathVerdict(99)), "?");
}

TEST(PathSafety, Table) {
    struct Row { const char* in; PathVerdict v; const char* out; };
    const Row rows[] = {
        {"readme.txt", PathVerdict::Ok, "readme.txt"},
        {"doc\\readme.txt", PathVerdict::Ok, "doc\\readme.txt"},
        {"doc/sub/readme.txt", PathVerdict::Ok, "doc\\sub\\readme.txt"},
        {"./a//b", PathVerdict::Ok, "a\\b"},
        {"日本語\\説明.txt", PathVerdict::Ok, "日本語\\説明.txt"},
        {"a..b\\c.d", PathVerdict::Ok, "a..b\\c.d"},
        {"a..b\\c.", PathVerdict::TrailingDotOrBlank, ""},   // Windows makes it "c"
        {"trail.", PathVerdict::TrailingDotOrBlank, ""},
        {"trail ", PathVerdict::TrailingDotOrBlank, ""},
        {"sub.\\x.txt", PathVerdict::TrailingDotOrBlank, ""},   // would land in "sub"
        {"sub \\x.txt", PathVerdict::TrailingDotOrBlank, ""},
        {" lead.txt", PathVerdict::Ok, " lead.txt"},             // Windows keeps leading blanks
        {"COM\xC2\xB9", PathVerdict::ReservedName, ""},           // COM with superscript one
        {"doc\\lpt\xC2\xB3.txt", PathVerdict::ReservedName, ""},
        {"COM\xC2\xB9x", PathVerdict::Ok, "COM\xC2\xB9x"},
        {"com0", PathVerdict::ReservedName, ""},
        {"nul .txt", PathVerdict::ReservedName, ""},
        {"COM10", PathVerdict::Ok, "COM10"},
        {"a\x7f", PathVerdict::BadChar, ""},
        {"..\\evil.exe", PathVerdict::ParentClimb, ""},
        {"doc/../../evil.exe", PathVerdict::ParentClimb, ""},
        {"doc\\..", PathVerdict::ParentClimb, ""},
        {"...\\x", PathVerdict::BadComponent, ""},     // Windows trims it to ".."
        {".. \\x", PathVerdict::BadComponent, ""},
        {"\\windows\\evil.dll", PathVerdict::Absolute, ""},
        {"/etc/passwd", PathVerdict::Absolute, ""},
        {"\\\\server\\share\\x", PathVerdict::Absolute, ""},
        {"C:\\evil.exe", PathVerdict::DriveOrStream, ""},
        {"c:evil.exe", PathVerdict::DriveOrStream, ""},
        {"file.txt:stream", PathVerdict::DriveOrStream, ""},
        {"doc\\CON", PathVerdict::ReservedName, ""},
        {"nul.txt", PathVerdict::ReservedName, ""},
        {"com1", PathVerdict::ReservedName, ""},
        {"doc\\conout$.log", PathVerdict::ReservedName, ""},   // the last of the device names
        {"CONOUT", PathVerdict::Ok, "CONOUT"},
        {"CO", PathVerdict::Ok, "CO"},
        {"a\\b?c", PathVerdict::BadChar, ""},
        {"a\tb", PathVerdict::BadChar, ""},
        {"", PathVerdict::Empty, ""},
        {".", PathVerdict::Empty, ""},
    };
    for (const Row& r : rows) {
        std::string out;
        EXPECT_EQ(check_member_path(r.in, out), r.v) << r.in;
        if (r.v == PathVerdict::Ok) {
            EXPECT_EQ(out, r.out) << r.in;
        }
    }
}

// ------------------------------------------------------------ payload --

namespace {

std::string installer(const std::vector<Member>& ms) { return fake_pe(0x600) + qsfx_test::archive(ms); }

// The same, signed: up to 7 zero bytes of alignment after the end marker,
// then a certificate table that the security directory names.
std::string signed_installer(const std::vector<Member>& ms, uint32_t cert_size = 512) {
    std::string file = installer(ms);
    file.append((8 - file.size() % 8) % 8, '\0');
    qsfx_test::set_security_dir(file, uint32_t(file.size()), cert_size);
    return file + qsfx_test::cert_table(cert_size);
}

const std::vector<Member> kDemo = {
    {"$", "$InstallTitle=Demo\r\n$Flag=2\r\n"},
    {"!", "ようこそ\r\n"},
    {"doc/", ""},
    {"doc/readme.txt", "hello world\n", 1600000000},
    {"app.exe", std::string(3000, 'x'), 1600000100, 0x21},
};

}  // namespace

TEST(Payload, FindsArchiveAfterImageReadsControlFilesAndIgnoresSignature) {
    std::string file = signed_installer(kDemo);
    lha::MemorySource src(file.data(), file.size());
    Payload p;
    std::string err;
    ASSERT_EQ(open_payload(src, nullptr, p, err), lha::Status::Ok) << err;
    EXPECT_EQ(p.archive_offset, 0x600u);
    EXPECT_EQ(pe_overlay_start(src), 0x600u);
    EXPECT_TRUE(p.has_dollar);
    EXPECT_EQ(parse_control(p.dollar).install_title, "Demo");
    EXPECT_EQ(p.notice, "ようこそ\r\n");
    ASSERT_EQ(p.entries.size(), 3u);   // "$" and "!" are not members to install
    EXPECT_TRUE(p.entries[0].is_dir);
    EXPECT_EQ(p.entries[1].name, "doc/readme.txt");
    EXPECT_EQ(p.entries[1].mtime, 1600000000);
    EXPECT_EQ(p.entries[2].attributes, 0x21);
    EXPECT_EQ(p.total_bytes, 12u + 3000u);
    std::string failed;
    EXPECT_EQ(verify_payload(src, p, failed), lha::Status::Ok);
}

TEST(Payload, DamageIsFoundBeforeAnythingIsWritten) {
    std::string good = installer(kDemo);
    struct Case { const char* what; std::string file; };
    std::vector<Case> cases;
    std::string flipped = good;
    flipped[flipped.size() - 100] ^= 0x01;   // inside app.exe's data
    cases.push_back({"data bit flipped", flipped});
    cases.push_back({"truncated", good.substr(0, good.size() - 1000)});
    cases.push_back({"no archive", fake_pe(0x600)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lha::MemorySource src(c.file.data(), c.file.size());
        Payload p;
        std::string err, failed;
        lha::Status s = open_payload(src, nullptr, p, err);
        if (s == lha::Status::Ok) s = verify_payload(src, p, failed);
        EXPECT_NE(s, lha::Status::Ok);
    }
}

// ------------------------------------------------------------ install --

namespace {

struct FakeFile {
    std::string data;
    int64_t mtime = 0;
    uint32_t attrs = 0x20;
    bool dir = false;
};

class FakeFs final : public Platform {
public:
    std::map<std::string, FakeFile> files;
    std::vector<std::string> events;
    Answer answer = Answer::Yes;
    int asked = 0;
    uint64_t cancel_after = UINT64_MAX;
    // Files another program holds open (replace fails, in_use says so), and
    // files that cannot be replaced for another reason.
    std::map<std::string, std::string> held;   // path -> holding program
    std::set<std::string> stuck;
    std::vector<Answer> in_use_answers;        // one per question, in order
    std::vector<std::string> in_use_asked;     // "path|holders"
    bool closed_on_retry = false;              // the user closes the program before Retry

    struct Sink final : lha::ByteSink {
        std::string path, data;
        bool write(const void* d, size_t n) override {
            data.append(static_cast<const char*>(d), n);
            return true;
        }
    };

    bool stat(const std::string& p, FileInfo& out) override {
        auto it = files.find(p);
        out = FileInfo{};
        if (it == files.end()) return false;
        out = {true, it->second.dir, it->second.mtime, it->second.attrs};
        return true;
    }
    bool make_dir(const std::string& p) override {
        files[p].dir = true;
        events.push_back("mkdir " + p);
        return true;
    }
    lha::ByteSink* begin_file(const std::string& p, std::string& temp) override {
        temp = p + ".tmp";
        auto* s = new Sink;
        s->path = temp;
        events.push_back("open " + temp);
        return s;
    }
    bool end_file(lha::ByteSink* f, bool keep, int64_t mtime) override {
        auto* s = static_cast<Sink*>(f);
        if (keep) files[s->path] = {s->data, mtime, 0x20, false};
        delete s;
        return true;
    }
    bool replace(const std::string& temp, const std::string& p) override {
        events.push_back("replace " + p);
        if (held.count(p) || stuck.count(p)) return false;
        files[p] = files[temp];
        files.erase(temp);
        return true;
    }
    void remove(const std::string& p) override {
        events.push_back("remove " + p);
        files.erase(p);
    }
    void remove_dir(const std::string& p) override {
        events.push_back("rmdir " + p);
        files.erase(p);
    }
    bool set_attributes(const std::string& p, uint32_t a) override {
        files[p].attrs = a;
        return true;
    }
    int64_t local_to_utc(int64_t t) override { return t; }
    Answer ask_overwrite(const std::string&) override {
        ++asked;
        return answer;
    }
    bool in_use(const std::string& p, std::string& holders) override {
        auto it = held.find(p);
        if (it == held.end()) return false;
        holders = it->second;
        return true;
    }
    Answer ask_in_use(const std::string& p, const std::string& holders) override {
        in_use_asked.push_back(p + "|" + holders);
        Answer a = in_use_asked.size() <= in_use_answers.size() ? in_use_answers[in_use_asked.size() - 1] : Answer::No;
        if (a == Answer::Yes && closed_on_retry) held.erase(p);
        return a;
    }
    bool progress(uint64_t done, uint64_t) override { return done < cancel_after; }
};

struct Fixture {
    std::string file;
    lha::MemorySource src;
    Payload p;
    explicit Fixture(const std::vector<Member>& ms) : file(installer(ms)), src(file.data(), file.size()) {
        std::string err;
        EXPECT_EQ(open_payload(src, nullptr, p, err), lha::Status::Ok) << err;
    }
};

const std::string kDir = "C:\\Apps\\Demo";

}  // namespace

TEST(Install, WritesViaTemporaryNamesWithTimesAndAttributes) {
    Fixture f(kDemo);
    FakeFs fs;
    Log log;
    Plan plan = make_plan(f.p, kDir);
    ASSERT_TRUE(plan.refused.empty());
    InstallResult r = run_plan(f.src, plan, kDir, resolve_flags(0), fs, log);
    ASSERT_EQ(r.code, kExitOk) << log.text();
    const FakeFile& readme = fs.files.at("C:\\Apps\\Demo\\doc\\readme.txt");
    EXPECT_EQ(readme.data, "hello world\n");
    EXPECT_EQ(readme.mtime, 1600000000);
    EXPECT_EQ(fs.files.at("C:\\Apps\\Demo\\app.exe").attrs, 0x21u);   // read-only restored by default
    EXPECT_EQ(fs.files.count("C:\\Apps\\Demo\\app.exe.tmp"), 0u);
    // Every file went through a temporary name first.
    auto open = std::find(fs.events.begin(), fs.events.end(), "open C:\\Apps\\Demo\\app.exe.tmp");
    auto repl = std::find(fs.events.begin(), fs.events.end(), "replace C:\\Apps\\Demo\\app.exe");
    EXPECT_LT(open, repl);
    EXPECT_EQ(r.files, (std::vector<std::string>{"doc\\readme.txt", "app.exe"}));
    // Folders created by the install are recorded for the uninstaller; the
    // parents of the install folder are not part of it.
    EXPECT_EQ(r.dirs, (std::vector<std::string>{"doc"}));
}

TEST(Install, FlagsDecideAboutExistingFiles) {
    struct Row {
        const char* what;
        uint16_t flag;
        int64_t existing_mtime;
        Answer answer;
        bool overwritten;
        int asked;
    };
    // readme.txt in the archive has mtime 1600000000.
    const Row rows[] = {
        {"default keeps a newer file", 0x0000, 1700000000, Answer::Yes, false, 0},
        {"ignore timestamps, then ask: yes", 0x0008, 1700000000, Answer::Yes, true, 1},
        {"ignore timestamps, then ask: no", 0x0008, 1700000000, Answer::No, false, 1},
        {"older file: ask by default", 0x0000, 1500000000, Answer::Yes, true, 1},
        {"older file, overwrite silently", 0x0002, 1500000000, Answer::No, true, 0},
        {"both overwrite bits ask", 0x0202, 1500000000, Answer::No, false, 1},
        {"both timestamp bits keep newer", 0x080A, 1700000000, Answer::Yes, false, 0},
        {"same time within 2 s is not newer", 0x0002, 1600000001, Answer::Yes, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fixture f(kDemo);
        FakeFs fs;
        fs.answer = r.answer;
        fs.files["C:\\Apps\\Demo\\doc\\readme.txt"] = {"old", r.existing_mtime, 0x20, false};
        Log log;
        InstallResult res = run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(r.flag), fs, log);
        EXPECT_EQ(res.code, kExitOk);
        EXPECT_EQ(fs.files.at("C:\\Apps\\Demo\\doc\\readme.txt").data, r.overwritten ? "hello world\n" : "old");
        EXPECT_EQ(fs.asked, r.asked);
    }
}

TEST(Install, AttributesLeftAloneWhenFlagSaysSo) {
    Fixture f(kDemo);
    FakeFs fs;
    Log log;
    ASSERT_EQ(run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0x1000), fs, log).code, kExitOk);
    EXPECT_EQ(fs.files.at("C:\\Apps\\Demo\\app.exe").attrs, 0x20u);
}

TEST(Install, CancelTakesBackWhatItMade) {
    Fixture f(kDemo);
    FakeFs fs;
    fs.files["C:\\Apps"] = {"", 0, 0x10, true};
    fs.cancel_after = 1000;   // inside app.exe, after readme.txt was written
    Log log;
    InstallResult r = run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0), fs, log);
    EXPECT_EQ(r.code, kExitCancelled);
    EXPECT_TRUE(r.files.empty());
    // Only the folder that was there before remains.
    std::vector<std::string> left;
    for (auto& [k, v] : fs.files) left.push_back(k);
    EXPECT_EQ(left, (std::vector<std::string>{"C:\\Apps"}));
    Answer a = Answer::Cancel;
    FakeFs fs2;
    fs2.answer = a;
    fs2.files["C:\\Apps\\Demo\\app.exe"] = {"old", 0, 0x20, false};
    EXPECT_EQ(run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0x0008), fs2, log).code, kExitCancelled);
}

TEST(Install, FileInUseAsksRetryOrCancelAndFailsWhereNobodyCanBeAsked) {
    const std::string app = "C:\\Apps\\Demo\\app.exe", readme = "C:\\Apps\\Demo\\doc\\readme.txt";
    struct Row {
        const char* what;
        std::vector<Answer> answers;
        bool closed_on_retry;
        const char* holder;
        ExitCode code;
        size_t asked;
        const char* last_error;   // part of it
    };
    const Row rows[] = {
        {"silent: fails at once, names the holder", {}, false, "WINWORD.EXE", kExitFailed, 1,
         "cannot replace C:\\Apps\\Demo\\app.exe: in use by WINWORD.EXE"},
        {"silent, holder unknown", {}, false, "", kExitFailed, 1, "cannot replace C:\\Apps\\Demo\\app.exe: in use"},
        {"window: closed, then Retry", {Answer::Yes}, true, "WINWORD.EXE", kExitOk, 1, ""},
        {"window: Retry while still open asks again, then Cancel", {Answer::Yes, Answer::Yes, Answer::Cancel}, false,
         "WINWORD.EXE", kExitCancelled, 3, ""},
        {"window: Cancel", {Answer::Cancel}, false, "", kExitCancelled, 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fixture f(kDemo);
        FakeFs fs;
        fs.files[app] = {"old", 1500000000, 0x20, false};
        fs.held[app] = r.holder;
        fs.in_use_answers = r.answers;
        fs.closed_on_retry = r.closed_on_retry;
        Log log;
        InstallResult res = run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0x0002), fs, log);
        EXPECT_EQ(res.code, r.code) << log.text();
        ASSERT_EQ(fs.in_use_asked.size(), r.asked);
        EXPECT_EQ(fs.in_use_asked[0], app + "|" + r.holder);
        EXPECT_NE(log.text().find("in use: " + app), std::string::npos) << log.text();
        EXPECT_NE(log.last_error.find(r.last_error), std::string::npos) << log.last_error;
        if (r.code == kExitOk) {
            EXPECT_EQ(fs.files.at(app).data, std::string(3000, 'x'));
            EXPECT_EQ(res.files.size(), 2u);
        } else {
            // Rolled back: the holder's file untouched, the file written
            // before it gone, no temporary file left.
            EXPECT_EQ(fs.files.at(app).data, "old");
            EXPECT_EQ(fs.files.count(readme), 0u);
            EXPECT_EQ(fs.files.count(app + ".tmp"), 0u);
            EXPECT_TRUE(res.files.empty());
        }
    }

    // A file that cannot be replaced for another reason (access denied) is
    // no question for the user: it fails at once.
    Fixture f(kDemo);
    FakeFs fs;
    fs.files[app] = {"old", 1500000000, 0x20, false};
    fs.stuck.insert(app);
    fs.in_use_answers = {Answer::Yes};
    Log log;
    EXPECT_EQ(run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0x0002), fs, log).code, kExitFailed);
    EXPECT_TRUE(fs.in_use_asked.empty());
    EXPECT_EQ(log.last_error, "cannot replace " + app);
    EXPECT_EQ(fs.files.at(app).data, "old");
}

TEST(Install, ResultTellsNewFilesAndFoldersMadeAboveTheInstallFolder) {
    Fixture f(kDemo);
    FakeFs fs;
    fs.files["C:\\Apps\\Demo\\doc\\readme.txt"] = {"old", 1500000000, 0x20, false};   // replaced, not new
    Log log;
    // Neither C:\Apps nor the install folder exist: both are made.
    fs.files.erase("C:\\Apps");
    InstallResult r = run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0x0002), fs, log);
    ASSERT_EQ(r.code, kExitOk) << log.text();
    EXPECT_EQ(r.files, (std::vector<std::string>{"doc\\readme.txt", "app.exe"}));
    EXPECT_EQ(r.fresh, (std::vector<std::string>{"app.exe"}));
    EXPECT_EQ(r.parents, (std::vector<std::string>{"C:\\Apps"}));
    EXPECT_TRUE(r.made_root);
    FakeFs there;
    there.files["C:\\Apps\\Demo"] = {"", 0, 0x10, true};
    InstallResult r2 = run_plan(f.src, make_plan(f.p, kDir), kDir, resolve_flags(0), there, log);
    EXPECT_FALSE(r2.made_root);
    EXPECT_TRUE(r2.parents.empty());
}

TEST(Install, UnsafeMemberRefusesWholeInstall) {
    for (const char* bad : {"../evil.txt", "C:/evil.txt", "/tmp/abs.txt", "doc/../../x"}) {
        SCOPED_TRACE(bad);
        std::vector<Member> ms = kDemo;
        ms.push_back({bad, "evil"});
        Fixture f(ms);
        Plan plan = make_plan(f.p, kDir);
        ASSERT_EQ(plan.refused.size(), 1u);
        FakeFs fs;
        Log log;
        InstallResult r = run_plan(f.src, plan, kDir, resolve_flags(0), fs, log);
        EXPECT_EQ(r.code, kExitFailed);
        EXPECT_TRUE(fs.events.empty());   // not even a folder
        EXPECT_NE(log.last_error.find("unsafe"), std::string::npos);
    }
}

// A member over 4 GiB: sizes and offsets stay 64-bit through listing,
// verification and writing. The data is produced on the fly (zeros).
TEST(Install, MemberOver4GiB) {
    constexpr uint64_t kSize = (uint64_t(1) << 32) + 4097;
    const std::string head = fake_pe(0x600) + qsfx_test::big_zero_member_header("huge.bin", kSize);
    struct ZeroTail final : lha::ByteSource {
        const std::string& head;
        uint64_t total;
        ZeroTail(const std::string& h, uint64_t t) : head(h), total(t) {}
        int64_t read_at(uint64_t off, void* dst, size_t n) override {
            if (off >= total) return 0;
            n = size_t(std::min<uint64_t>(n, total - off));
            auto* d = static_cast<char*>(dst);
            size_t from_head = off < head.size() ? std::min(n, size_t(head.size() - off)) : 0;
            if (from_head) std::memcpy(d, head.data() + off, from_head);
            std::memset(d + from_head, 0, n - from_head);
            return int64_t(n);
        }
    } src(head, head.size() + kSize + 1);   // + end marker (a zero as well)
    Payload p;
    std::string err, failed;
    ASSERT_EQ(open_payload(src, nullptr, p, err), lha::Status::Ok) << err;
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.entries[0].original_size, kSize);
    EXPECT_EQ(p.total_bytes, kSize);
    ASSERT_EQ(verify_payload(src, p, failed), lha::Status::Ok) << failed;

    struct Counting final : Platform {
        uint64_t written = 0, last_done = 0, last_total = 0;
        struct Sink final : lha::ByteSink {
            uint64_t* n;
            bool write(const void*, size_t k) override { *n += k; return true; }
        } sink;
        bool stat(const std::string&, FileInfo& o) override { o = FileInfo{}; return false; }
        bool make_dir(const std::string&) override { return true; }
        lha::ByteSink* begin_file(const std::string& p, std::string& t) override {
            t = p + ".tmp";
            sink.n = &written;
            return &sink;
        }
        bool end_file(lha::ByteSink*, bool, int64_t) override { return true; }
        bool replace(const std::string&, const std::string&) override { return true; }
        void remove(const std::string&) override {}
        void remove_dir(const std::string&) override {}
        bool set_attributes(const std::string&, uint32_t) override { return true; }
        int64_t local_to_utc(int64_t t) override { return t; }
        Answer ask_overwrite(const std::string&) override { return Answer::Yes; }
        bool in_use(const std::string&, std::string&) override { return false; }
        Answer ask_in_use(const std::string&, const std::string&) override { return Answer::No; }
        bool progress(uint64_t d, uint64_t t) override { last_done = d; last_total = t; return true; }
    } fs;
    Log log;
    InstallResult r = run_plan(src, make_plan(p, kDir), kDir, resolve_flags(0), fs, log);
    EXPECT_EQ(r.code, kExitOk) << log.text();
    EXPECT_EQ(fs.written, kSize);
    EXPECT_EQ(fs.last_done, kSize);
    EXPECT_EQ(fs.last_total, kSize);
}

// ----------------------------------------------------------- manifest --

TEST(Manifest, RoundTripAndRemovalStaysInside) {
    Manifest m;
    m.title = "Demo";
    m.install_dir = "C:\\Apps\\Demo";
    m.files = {"app.exe", "doc\\readme.txt", "..\\..\\windows\\system.ini", "C:\\boot.ini"};
    m.dirs = {"doc", "doc\\sub"};
    m.links = {"C:\\Users\\u\\Start Menu\\Programs\\Demo\\Demo.lnk"};
    m.keys = {"Software\\Classes\\.dmo"};
    Manifest back;
    ASSERT_TRUE(read_manifest(write_manifest(m), back));
    EXPECT_EQ(back.title, m.title);
    EXPECT_EQ(back.files, m.files);
    EXPECT_EQ(back.links, m.links);
    EXPECT_EQ(back.keys, m.keys);
    Removal r = plan_removal(back, "C:\\Users\\u\\Start Menu\\Programs");
    EXPECT_EQ(r.files, (std::vector<std::string>{"C:\\Apps\\Demo\\app.exe", "C:\\Apps\\Demo\\doc\\readme.txt"}));
    EXPECT_EQ(r.dirs, (std::vector<std::string>{"C:\\Apps\\Demo\\doc\\sub", "C:\\Apps\\Demo\\doc"}));
    EXPECT_FALSE(read_manifest("not a manifest\r\nI\tC:\\x\r\n", back));
}

TEST(Manifest, UpdateMergesWithEarlierInstall) {
    Manifest older, newer;
    older.files = {"app.exe", "doc\\old.txt"};
    older.dirs = {"doc"};
    older.links = {"C:\\Start\\Demo.lnk"};
    older.keys = {"Software\\Classes\\.dmo"};
    newer.files = {"APP.EXE", "doc\\new\\x.txt"};
    newer.dirs = {"doc\\new"};
    merge_manifest(newer, older);
    EXPECT_EQ(newer.files, (std::vector<std::string>{"APP.EXE", "doc\\new\\x.txt", "doc\\old.txt"}));
    // Parents before children, so removal (deepest first) empties them in order.
    EXPECT_EQ(newer.dirs, (std::vector<std::string>{"doc", "doc\\new"}));
    EXPECT_EQ(newer.links, older.links);
    EXPECT_EQ(newer.keys, older.keys);
}
