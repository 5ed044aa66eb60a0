// quorin-lha run as a shell runs it: which stream gets what, the exit codes,
// -q and -v, "-" for an archive on standard input, and p to standard output.
#include "commands/switches.h"
#include "support.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <sstream>

using namespace lha_test;

namespace {

struct Outcome {
    int rc = -1;
    std::string out, err;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// Every line of standard error is a message that starts with the
// program's name, as a shell user greps for it.
bool only_messages(const std::string& err)
{
    for (const std::string& l : lines_of(err))
        if (l.rfind("quorin-lha: ", 0) != 0)
            return false;
    return true;
}

bool has_error_line(const std::string& out)
{
    for (const std::string& l : lines_of(out))
        if (l.rfind("error", 0) == 0 || l.rfind("warning", 0) == 0 || l.rfind("quorin-lha: ", 0) == 0)
            return true;
    return false;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("QUORIN_TEST_BIN");
        tool_ = bin ? fs::path(bin) / "quorin-lha" : fs::path();
        if (tool_.empty() || !fs::exists(tool_))
            GTEST_SKIP() << "quorin-lha is not built beside the tests (QUORIN_TEST_BIN)";
        write_file(dir_ / "nine.txt", "123456789");
        write_file(dir_ / "-dash.txt", text_bytes(3000, 1));
        write_file(dir_ / "text.txt", text_bytes(50000, 2));
        write_file(dir_ / "big.bin", random_bytes(200000, 3));
        Outcome o = lha("a a.lzh nine.txt text.txt big.bin -- -dash.txt");
        ASSERT_EQ(o.rc, 0) << o.out << o.err;
        // Stored members, the first damaged in its bytes: a CRC error.
        o = lha("a -jm0 bad.lzh nine.txt text.txt");
        ASSERT_EQ(o.rc, 0) << o.out << o.err;
        std::string bad = read_file(dir_ / "bad.lzh");
        const size_t at = bad.find("123456789");
        ASSERT_NE(at, std::string::npos);
        bad[at + 4] ^= 0x20;
        write_file(dir_ / "bad.lzh", bad);
        // Cut inside the last member's data.
        const std::string whole = read_file(dir_ / "a.lzh");
        write_file(dir_ / "cut.lzh", whole.substr(0, whole.size() - 1000));
    }

    // Runs `before quorin-lha ARGS after` in the test's folder; ARGS and the
    // rest are shell text.
    Outcome lha(const std::string& args, const std::string& before = "", const std::string& after = "")
    {
        const fs::path out = dir_ / ".out", err = dir_ / ".err";
        Outcome o;
        // In a subshell: run() sends the whole command's errors to its own pipe.
        o.rc = run("(cd " + quote(dir_.path()) + " && " + before + quote(tool_) + " " + args + " " + after + " >" +
                   quote(out) + " 2>" + quote(err) + ")");
        o.out = read_file(out);
        o.err = read_file(err);
        fs::remove(out);
        fs::remove(err);
        return o;
    }

    std::string bytes(const std::string& name) { return read_file(dir_ / name); }

    TempDir dir_;
    fs::path tool_;
};

TEST_F(Cli, ErrorsGoToStandardErrorAndTheReportToStandardOutput)
{
    const std::string long_name = std::string(150, 'n') + "-tail-of-the-name.lzh";
    struct Case {
        const char* args;
        int rc;
        const char* out;   // on standard output ("" : nothing at all)
        const char* err;   // on standard error
    } cases[] = {
        {"l nosuch.lzh", 1, "", "cannot open nosuch.lzh"},
        {"q a.lzh", 2, "", "unknown command q"},
        {"l -zz a.lzh", 2, "", "unknown switch -zz"},
        {"t bad.lzh", 1, "ok       text.txt", "quorin-lha: nine.txt: "},
        {"x bad.lzh out/", 1, "extracted text.txt", "quorin-lha: nine.txt: "},
        {"t a.lzh nosuch.txt", 1, "verified 0 members", "no member matches nosuch.txt"},
        {"l cut.lzh", 1, "nine.txt", "truncated"},
        {"a a.lzh missing.txt", 1, "archive not changed", "quorin-lha: cannot find missing.txt"},
        {"l a.lzh nosuch.txt", 1, "0 members", "quorin-lha: no member matches nosuch.txt"},
        {"l a.lzh nine.txt nosuch*", 1, " nine.txt", "quorin-lha: no member matches nosuch*"},
        {"-v l a.lzh nosuch.txt", 1, "0 members", "quorin-lha: no member matches nosuch.txt"},
        {"x a.lzh out/ nosuch.txt", 1, "extracted 0 members", "quorin-lha: no member matches nosuch.txt"},
        // A long message stays on one line, the name whole.
        {"", 1, "", ""},
    };
    for (const Case& c : cases) {
        const std::string args = *c.args ? c.args : "t " + long_name;
        const std::string err = *c.args ? c.err : "quorin-lha: cannot open " + long_name + ": ";
        SCOPED_TRACE(args);
        const Outcome o = lha(args);
        EXPECT_EQ(o.rc, c.rc);
        if (*c.out) {
            EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
        } else {
            EXPECT_EQ(o.out, "");
        }
        EXPECT_NE(o.err.find(err), std::string::npos) << o.err;
        EXPECT_FALSE(has_error_line(o.out)) << o.out;
        EXPECT_TRUE(only_messages(o.err)) << o.err;
    }
    EXPECT_TRUE(read_file(dir_ / "out" / "text.txt") == bytes("text.txt"));
}

TEST_F(Cli, TheMissingStubAndThePlacesLookedAtGoToStandardError)
{
    // A copy of the program alone in a folder finds no stub beside it.
    fs::create_directory(dir_ / "lone");
    fs::copy_file(tool_, dir_ / "lone" / "quorin-lha");
    tool_ = dir_ / "lone" / "quorin-lha";
    const Outcome o = lha("s a.lzh", "QUORIN_SFX_STUB=" + quote(dir_ / "no-stub.exe") + " ");
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("not found"), std::string::npos) << o.err;
    // Each place on a line of its own, whole.
    EXPECT_NE(o.err.find("not found at " + (dir_ / "no-stub.exe").string() + "\n"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("not found at " + (dir_ / "lone" / "quorin-sfx.exe").string() + "\n"), std::string::npos)
        << o.err;
    EXPECT_TRUE(only_messages(o.err)) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "a.lzh.exe") || fs::exists(dir_ / "a.exe"));
}

TEST_F(Cli, QuietAndVerboseSetHowMuchItSays)
{
    // Quiet: the listing's member lines only, nothing else.
    Outcome o = lha("-q l a.lzh");
    ASSERT_EQ(o.rc, 0) << o.err;
    std::vector<std::string> rows = lines_of(o.out);
    ASSERT_EQ(rows.size(), 4u) << o.out;
    const char* names[] = {" nine.txt", " text.txt", " big.bin", " -dash.txt"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(rows[i].size() > 10 && rows[i].compare(rows[i].size() - std::strlen(names[i]), std::string::npos,
                                                           names[i]) == 0)
            << rows[i];
    EXPECT_EQ(lines_of(lha("l a.lzh").out).size(), 6u);   // heading, members, total
    // The option may follow the command letter; the last of -q and -v counts.
    EXPECT_EQ(lha("l -q a.lzh").out, o.out);
    EXPECT_EQ(lha("-v -q l a.lzh").out, o.out);

    struct Quiet {
        const char* args;
        const char* made;   // a file the command makes, or ""
    } quiet[] = {
        {"-q t a.lzh", ""},
        {"-q x a.lzh q/", "q/big.bin"},
        {"-q e a.lzh flat/", "flat/text.txt"},
        {"-q a new.lzh nine.txt", "new.lzh"},
        {"-q d a.lzh text.txt", ""},
    };
    for (const Quiet& c : quiet) {
        SCOPED_TRACE(c.args);
        o = lha(c.args);
        EXPECT_EQ(o.rc, 0) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        if (*c.made) {
            EXPECT_TRUE(fs::exists(dir_ / c.made));
        }
    }
    EXPECT_EQ(lines_of(lha("-q l a.lzh").out).size(), 3u);   // d did delete

    o = lha("-q --help");
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.out.rfind("Usage: quorin-lha", 0), 0u) << o.out;

    // Quiet failures still say why; a damaged listing keeps the members
    // before the damage and drops its total.
    const std::vector<std::string> full = lines_of(lha("l cut.lzh").out);
    ASSERT_GE(full.size(), 3u);
    o = lha("-q l cut.lzh");
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(lines_of(o.out), std::vector<std::string>(full.begin() + 1, full.end() - 1)) << o.out;
    EXPECT_NE(o.err.find("truncated"), std::string::npos) << o.err;
    o = lha("-q t bad.lzh");
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("quorin-lha: nine.txt: "), std::string::npos) << o.err;

    // After "--", -q is a file's name.
    write_file(dir_ / "-q", "x");
    o = lha("a new.lzh -- -q");
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_NE(o.out.find("added   -q"), std::string::npos) << o.out;

    // Verbose listing: CRC-16 of "123456789" is BB3D; our headers are
    // level 2 from OS 'W'.
    o = lha("-q -v l a.lzh nine.txt");
    ASSERT_EQ(o.rc, 0) << o.err;
    rows = lines_of(o.out);
    ASSERT_EQ(rows.size(), 3u) << o.out;
    EXPECT_NE(rows[0].find(" crc lv os "), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find(" BB3D  2  W "), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("1 member"), std::string::npos) << rows[2];
    // It stops at damage as l does, after the members before it.
    o = lha("l -v cut.lzh");
    EXPECT_EQ(o.rc, 1);
    EXPECT_NE(o.out.find(" nine.txt"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("truncated"), std::string::npos) << o.err;
}

TEST_F(Cli, DashReadsTheArchiveFromStandardInput)
{
    const std::string size = std::to_string(bytes("a.lzh").size());
    Outcome o = lha("x - piped/", "cat a.lzh | ");
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_EQ(o.err, "");
    o = lha("x - redirected/", "", "< a.lzh");
    EXPECT_EQ(o.rc, 0) << o.err;
    for (const char* name : {"nine.txt", "text.txt", "big.bin", "-dash.txt"}) {
        EXPECT_TRUE(read_file(dir_ / "piped" / name) == bytes(name)) << name;
        EXPECT_TRUE(read_file(dir_ / "redirected" / name) == bytes(name)) << name;
    }

    struct Case {
        const char* before;
        const char* args;
        int rc;
        const char* out;
        const char* err;
    } cases[] = {
        {"cat a.lzh | ", "t -", 0, "verified 4 members", ""},
        {"cat a.lzh | ", "l - nine.txt", 0, "1 member", ""},
        {"cat a.lzh | ", "e - flat/ text.txt", 0, "extracted 1 member", ""},
        // An installer's program before the archive is skipped as in a file.
        {"{ head -c 4000 big.bin; cat a.lzh; } | ", "t -", 0, "verified 4 members", ""},
        {"echo junk | ", "l -", 1, "", "standard input is not an LHA archive"},
        {"head -c 3000 a.lzh | ", "t -", 1, "before the damage", "truncated"},
        {"cat bad.lzh | ", "t -", 1, "ok       text.txt", "quorin-lha: nine.txt: "},
        // What -v says of standard input is a note, not the result.
        {"", "-v t - < a.lzh", 0, "verified 4 members", "quorin-lha: standard input: "},
        {"cat a.lzh | ", "-v t -", 0, "verified 4 members", "(copied to a temporary file)"},
        {"cat a.lzh | ", "-v l -", 0, "4 members", "quorin-lha: standard input: "},
        {"cat a.lzh | TMPDIR=/nonexistent/folder ", "l -", 1, "", "temporary file"},
        {"", "t - <&-", 1, "", "standard input is closed"},
        // The commands that write the archive refuse it.
        {"cat a.lzh | ", "a - nine.txt", 2, "", "standard input"},
        {"cat a.lzh | ", "u - nine.txt", 2, "", "standard input"},
        {"cat a.lzh | ", "d - nine.txt", 2, "", "standard input"},
        {"cat a.lzh | ", "n - nine.txt -grten.txt", 2, "", "standard input"},
        {"cat a.lzh | ", "s -", 2, "", "standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.args);
        o = lha(c.args, c.before);
        EXPECT_EQ(o.rc, c.rc) << o.out << o.err;
        if (*c.out) {
            EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
        } else {
            EXPECT_EQ(o.out, "");
        }
        if (*c.err)
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        else
            EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.err.find("/proc/"), std::string::npos) << o.err;
        EXPECT_TRUE(only_messages(o.err)) << o.err;
    }
    EXPECT_NE(lha("-v t - < a.lzh").err.find("standard input: " + size + " bytes\n"), std::string::npos);
    // The listing of "-v l -" is the listing of the file, line for line.
    EXPECT_EQ(lha("-v l -", "", "< a.lzh").out, lha("-v l a.lzh").out);
    // Standard input read past a first part: the archive is what follows.
    write_file(dir_ / "both", bytes("bad.lzh") + bytes("a.lzh"));
    const std::string skip = std::to_string(bytes("bad.lzh").size());
    o = lha("t -", "{ dd bs=" + skip + " count=1 of=/dev/null 2>/dev/null; ", "; } < both");
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_NE(o.out.find("verified 4 members"), std::string::npos) << o.out;
    EXPECT_TRUE(read_file(dir_ / "flat" / "text.txt") == bytes("text.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "-") || fs::exists(dir_ / "-.lzh") || fs::exists(dir_ / "-.exe"));
    EXPECT_EQ(lines_of(lha("-q l a.lzh").out).size(), 4u);   // untouched
}

TEST_F(Cli, DashRefusesATerminal)
{
    // Typing an archive makes no sense: it says so instead of waiting.
    if (!have_tool("script"))
        GTEST_SKIP() << "script (util-linux) is not installed";
    std::string out;
    const int rc = run("script -qec " + quote(quote(tool_) + " t -") + " /dev/null </dev/null", &out);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("from a terminal"), std::string::npos) << out;
}

TEST_F(Cli, PrintWritesTheMembersToStandardOutput)
{
    const std::string all = bytes("nine.txt") + bytes("text.txt") + bytes("big.bin") + bytes("-dash.txt");
    struct Case {
        const char* before;
        const char* args;
        int rc;
        std::string out;   // exactly
        const char* err;   // on standard error ("": nothing)
    } cases[] = {
        {"", "p a.lzh big.bin", 0, bytes("big.bin"), ""},
        {"", "p a.lzh", 0, all, ""},
        {"", "p a '*.txt'", 0, bytes("nine.txt") + bytes("text.txt") + bytes("-dash.txt"), ""},
        {"", "p a.lzh -- -dash.txt", 0, bytes("-dash.txt"), ""},
        {"cat a.lzh | ", "p - nine.txt", 0, "123456789", ""},
        {"", "-q p a.lzh nine.txt", 0, "123456789", ""},
        {"", "-v p a.lzh nine.txt", 0, "123456789", "printing nine.txt 9"},
        {"", "p a.lzh nosuch.txt", 1, "", "no member matches nosuch.txt"},
        {"", "p a.lzh -jp1", 2, "", "p takes no switch -jp1"},
        {"", "p nosuch.lzh", 1, "", "cannot open nosuch.lzh"},
        // The damaged member's bytes are out already; the command fails.
        {"", "p bad.lzh", 1, "1234" + std::string(1, '5' ^ 0x20) + "6789" + bytes("text.txt"), "quorin-lha: nine.txt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = lha(c.args, c.before);
        EXPECT_EQ(o.rc, c.rc) << o.err;
        EXPECT_TRUE(o.out == c.out) << o.out.size() << " bytes, not " << c.out.size();
        if (*c.err) {
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        } else {
            EXPECT_EQ(o.err, "");
        }
    }
}

TEST_F(Cli, OtherToolsArchivesReadFromStandardInputAndPrinted)
{
    // Levels 0, 1 and 2 and self-extracting programs from another writer:
    // "-" lists them as the file does, and p gives what lhasa's p gives
    // for the plain archives.
    const fs::path folder = peers_dir() / "explzh_723";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no peer archives in " << folder;
    const bool lhasa = have_tool("lhasa");
    size_t seen = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".lzh" && ext != ".exe")
            continue;
        const std::string f = quote(entry.path());
        SCOPED_TRACE(f);
        ++seen;
        const Outcome file = lha("l " + f), piped = lha("l -", "cat " + f + " | ");
        EXPECT_EQ(file.rc, 0) << file.err;
        EXPECT_EQ(piped.rc, 0) << piped.err;
        EXPECT_EQ(piped.out, file.out);
        if (!lhasa || ext != ".lzh")   // lhasa does not look behind a program
            continue;
        std::string theirs;
        ASSERT_EQ(run("lhasa pq " + f + " 2>/dev/null", &theirs), 0);
        const Outcome ours = lha("p -", "cat " + f + " | ");
        EXPECT_EQ(ours.rc, 0) << ours.err;
        EXPECT_TRUE(ours.out == theirs) << ours.out.size() << " bytes, lhasa " << theirs.size();
    }
    EXPECT_GT(seen, 10u);
    if (!lhasa)
        GTEST_SKIP() << "peer tool lhasa is not installed (listings were compared)";
}

// The names --help lists as items: lines indented by two blanks, names
// joined by ", ", the text after two blanks or on the next lines.
std::set<std::string> help_items(const std::string& help)
{
    std::set<std::string> names;
    for (const std::string& line : lines_of(help)) {
        if (line.rfind("  -", 0) != 0)
            continue;
        const std::string item = line.substr(2, line.find("  ", 2) - 2);
        std::istringstream parts(item);
        for (std::string part; std::getline(parts, part, ',');) {
            part.erase(0, part.find_first_not_of(' '));
            names.insert(part.substr(0, part.find(' ')));
        }
    }
    return names;
}

TEST_F(Cli, HelpListsEverySwitchTheParserTakes)
{
    const Outcome o = lha("--help");
    ASSERT_EQ(o.rc, 0) << o.err;
    std::set<std::string> listed = help_items(o.out);
    for (const char* own : {"-q", "-v", "--quiet", "--verbose", "--help", "--version"})
        EXPECT_EQ(listed.erase(own), 1u) << own << ": the program's own option is not listed";
    std::set<std::string> parsed;
    for (const lha::SwitchRule& rule : lha::switch_rules())
        parsed.insert(rule.name);
    EXPECT_EQ(listed, parsed);
    // Each one is taken as --help spells it, with a number for N.
    for (std::string name : parsed) {
        SCOPED_TRACE(name);
        for (const auto& [tail, value] : {std::pair<std::string, std::string>{"PATH", "doc\\x.txt"}, {"N", "2"}})
            if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                name = name.substr(0, name.size() - tail.size()) + value;
        if (name == "-jb2")
            name = "-jb64";
        EXPECT_EQ(lha("l " + name + " a.lzh").rc, 0);
    }
    EXPECT_NE(o.out.find("the default replaces them"), std::string::npos) << "what x does without -k";
}

TEST_F(Cli, KeepExistingLeavesFilesAsTheyWere)
{
    // Without -k an existing file is replaced, a read-only one too; with
    // -k it stays, byte for byte, and the others are extracted.
    struct Case {
        const char* args;
        bool replaced;
        const char* out;
    } cases[] = {
        {"x a.lzh t/", true, "extracted 4 members"},
        {"x -k a.lzh t/", false, "extracted 3 members, kept 1 existing file"},
        {"e -k a.lzh t/", false, "kept     t/nine.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(dir_ / "t");
        write_file(dir_ / "t" / "nine.txt", "mine");
        ::chmod((dir_ / "t" / "nine.txt").c_str(), 0444);
        const Outcome o = lha(c.args);
        EXPECT_EQ(o.rc, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
        EXPECT_EQ(read_file(dir_ / "t" / "nine.txt"), c.replaced ? "123456789" : "mine");
        EXPECT_TRUE(read_file(dir_ / "t" / "text.txt") == bytes("text.txt"));
    }
}

TEST_F(Cli, ExtractNamesTheMemberThatReplacesAnother)
{
    // Two members of one base name: e says which replaced which, and -k
    // keeps the first.
    write_file(dir_ / "one" / "same.txt", "first");
    write_file(dir_ / "two" / "same.txt", "second");
    ASSERT_EQ(lha("a two.lzh one two").rc, 0);
    Outcome o = lha("e two.lzh flat/");
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_NE(o.err.find("quorin-lha: warning: two\\same.txt replaces flat/same.txt"), std::string::npos) << o.err;
    EXPECT_TRUE(only_messages(o.err)) << o.err;
    EXPECT_EQ(read_file(dir_ / "flat" / "same.txt"), "second");
    fs::remove_all(dir_ / "flat");
    o = lha("e -k two.lzh flat/");
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(read_file(dir_ / "flat" / "same.txt"), "first");
    // x puts them in their folders: nothing is replaced.
    o = lha("x two.lzh tree/");
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_EQ(o.err, "");
}

TEST_F(Cli, PrintReadsTheOlderMethodsAsExtractDoes)
{
    // p gives the bytes x writes, for every older method t and x read.
    const char* archives[] = {"lharc113/lh1.lzh", "larc333/lz5.lzs", "larc333/initial.lzs", "larc333/lz4.lzs",
                              "generated/lzs/lzs.lzs", "pmarc124/pm0.pma"};
    for (const char* a : archives) {
        SCOPED_TRACE(a);
        const fs::path f = peers_dir() / a;
        if (!fs::exists(f))
            GTEST_SKIP() << "no peer archive " << f;
        const std::string out = std::string("x-") + fs::path(a).stem().string() + "/";
        const Outcome x = lha("x " + quote(f) + " " + out);
        ASSERT_EQ(x.rc, 0) << x.out << x.err;
        std::string extracted;
        for (const auto& [name, data] : tree(dir_ / out))
            extracted += data;
        ASSERT_FALSE(extracted.empty());
        const Outcome p = lha("p " + quote(f));
        EXPECT_EQ(p.rc, 0) << p.err;
        EXPECT_EQ(p.err, "");
        EXPECT_TRUE(p.out == extracted) << p.out.size() << " bytes, x wrote " << extracted.size();
    }
}

TEST_F(Cli, AFullStandardOutputFails)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const char* args : {"p a.lzh", "l a.lzh", "t a.lzh"}) {
        SCOPED_TRACE(args);
        std::string err;
        const int rc = run("(cd " + quote(dir_.path()) + " && " + quote(tool_) + " " + args + " 2>&1 >/dev/full)", &err);
        EXPECT_EQ(rc, 1);
        EXPECT_NE(err.find("cannot write to standard output"), std::string::npos) << err;
    }
}

}  // namespace
