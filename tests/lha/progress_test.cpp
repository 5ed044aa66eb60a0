// The exported progress callback (UnlhaSetProgress) through the real
// library: what it is told, how often, that it changes no byte of the
// output, and that a stop at any report leaves every file as it was.
#include "lha/unlha32.h"
#include "support.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace lha_test;

struct Seen {
    std::string command, member;
    uint64_t done = 0, total = 0;
};

struct Recorder {
    std::vector<Seen> seen;
    long stop_at = -1;  // the report (0-based) that asks to stop; -1: never
    static int32_t Proc(void* user, const UnlhaProgressInfo* info)
    {
        auto* self = static_cast<Recorder*>(user);
        self->seen.push_back({info->command, info->member, info->done, info->total});
        return static_cast<long>(self->seen.size()) - 1 == self->stop_at ? 1 : 0;
    }
};

int call(const std::string& command, Recorder* rec, std::string* report = nullptr)
{
    UnlhaSetProgress(rec ? &Recorder::Proc : nullptr, rec);
    std::vector<char> buf(1 << 16, '\0');
    const int rc = Unlha(0, command.c_str(), buf.data(), static_cast<int32_t>(buf.size() - 1));
    UnlhaSetProgress(nullptr, nullptr);
    if (report)
        *report = buf.data();
    return rc;
}

class Progress : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        // One report per unit of work: the reports can be counted and a
        // middle one named.
        ::setenv("QUORIN_PROGRESS_MS", "0", 1);
        ::setenv("QUORIN_THREADS", "4", 1);
        write_file(dir / "stub.exe", "MZ stub " + std::string(500, '\x90'));
        ::setenv("QUORIN_SFX_STUB", (dir / "stub.exe").c_str(), 1);
        write_file(dir / "src" / "big.bin", text_bytes(1200000, 7) + random_bytes(200000, 8));  // 2 segments
        write_file(dir / "src" / "small.txt", text_bytes(5000, 9));
        write_file(dir / "src" / "empty", "");
        write_file(dir / "src" / "-lead.txt", text_bytes(700, 10));
        write_file(dir / "src" / "quote'd name.txt", text_bytes(900, 11));
    }
    void TearDown() override
    {
        ::unsetenv("QUORIN_PROGRESS_MS");
        ::unsetenv("QUORIN_THREADS");
        ::unsetenv("QUORIN_SFX_STUB");
        ::unsetenv("QUORIN_NAMED_TEMP");
    }
    std::string p(const std::string& rel) const { return dq(dir / rel); }
    std::string small_sources() const
    {
        return p("src/small.txt") + " " + p("src/empty") + " " + p("src/-lead.txt") + " " + p("src/quote'd name.txt");
    }
    std::string all_sources() const { return p("src/big.bin") + " " + small_sources(); }
};

TEST_F(Progress, ReportsTheCommandTheMembersAndBytesUpToTheTotal)
{
    const std::string add = "u -+ -a1 -c1 -jp1 " + p("out.lzh") + " " + all_sources();
    const std::string sfx = "s -gwj4 " + p("out.lzh") + " -d";
    for (const std::string& command : {add, sfx}) {
        SCOPED_TRACE(command);
        Recorder rec;
        std::string r;
        ASSERT_EQ(call(command, &rec, &r), 0) << r;
        ASSERT_GE(rec.seen.size(), 3u);
        EXPECT_EQ(rec.seen.front().done, 0u) << "the first report comes before any work";
        EXPECT_EQ(rec.seen.back().done, rec.seen.back().total) << "the last report says all is done";
        uint64_t expected_total = 0;
        if (command == add) {
            for (const char* f : {"big.bin", "small.txt", "empty", "-lead.txt", "quote'd name.txt"})
                expected_total += fs::file_size(dir / "src" / f);
        } else {
            EXPECT_GT(rec.seen.back().total, 0u);
            expected_total = rec.seen.back().total;
        }
        std::vector<std::string> members;
        for (size_t i = 0; i < rec.seen.size(); ++i) {
            const Seen& s = rec.seen[i];
            EXPECT_EQ(s.command, command);
            EXPECT_EQ(s.total, expected_total) << "report " << i;
            EXPECT_LE(s.done, s.total) << "report " << i;
            if (i > 0) {
                EXPECT_GE(s.done, rec.seen[i - 1].done) << "report " << i << " went back";
            }
            if (!s.member.empty() && (members.empty() || members.back() != s.member))
                members.push_back(s.member);
        }
        EXPECT_EQ(members, (std::vector<std::string>{"big.bin", "small.txt", "empty", "-lead.txt", "quote'd name.txt"}));
        // The big member is told segment by segment, not only at its end.
        size_t big = 0;
        for (const Seen& s : rec.seen)
            big += s.member == "big.bin" && s.done > 0 && s.done < s.total;
        EXPECT_GE(big, command == add ? 2u : 1u);
    }
}

TEST_F(Progress, IsSpacedAtTheDefaultInterval)
{
    ::unsetenv("QUORIN_PROGRESS_MS");
    std::string files;
    for (int i = 0; i < 400; ++i) {
        write_file(dir / "many" / ("f" + std::to_string(i)), text_bytes(3000, static_cast<uint32_t>(i)));
        files += " " + p("many/f" + std::to_string(i));
    }
    Recorder rec;
    std::string r;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(call("a " + p("many.lzh") + files, &rec, &r), 0) << r;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // 402 units of work; one report per 50 ms plus the first and the last.
    EXPECT_LE(static_cast<long>(rec.seen.size()), ms / 50 + 3) << ms << " ms";
    EXPECT_GE(rec.seen.size(), 2u);
}

TEST_F(Progress, ChangesNoByteOfTheOutput)
{
    const std::vector<std::string> steps = {
        "u -+ -a1 -c1 -jp1 %A " + all_sources(),
        "n %A small.txt -grdoc\\small.txt",
        "d %A empty",
        "s -gwj4 %A -d",
    };
    std::string outputs[2];
    for (int with = 0; with < 2; ++with) {
        const fs::path sub = dir / (with ? "with" : "without");
        fs::create_directories(sub);
        for (std::string step : steps) {
            step.replace(step.find("%A"), 2, dq(sub / "o.lzh"));
            Recorder rec;
            std::string r;
            ASSERT_EQ(call(step, with ? &rec : nullptr, &r), 0) << step << "\n" << r;
        }
        outputs[with] = read_file(sub / "o.lzh") + read_file(sub / "o.exe");
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// A stop at the first, a middle and the last report of each rewrite, and of
// s over an installer that is there already: the command says it stopped,
// and the folder is byte for byte as before (no temporary file either).
struct CancelCase {
    const char* name;
    const char* command;  // %A the archive, %S the small sources, %B all of them
    bool named_temp;
};

class CancelAt : public Progress, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelAt, FirstMiddleAndLastReportLeaveEveryFileAsItWas)
{
    if (GetParam().named_temp)
        ::setenv("QUORIN_NAMED_TEMP", "1", 1);
    // The state before: an archive with a member that the rewrites keep,
    // and an installer from it.
    write_file(dir / "out" / "keep.txt", text_bytes(40000, 20));
    std::string r;
    ASSERT_EQ(call("a -jp1 " + p("out/a.lzh") + " " + p("out/keep.txt") + " " + p("src/small.txt"), nullptr, &r), 0) << r;
    ASSERT_EQ(call("s " + p("out/a.lzh"), nullptr, &r), 0) << r;
    std::string command = GetParam().command;
    for (size_t at; (at = command.find("%A")) != std::string::npos;)
        command.replace(at, 2, p("out/a.lzh"));
    for (size_t at; (at = command.find("%S")) != std::string::npos;)
        command.replace(at, 2, small_sources());
    for (size_t at; (at = command.find("%B")) != std::string::npos;)
        command.replace(at, 2, all_sources());

    // How many reports the whole command makes, on a copy.
    fs::copy(dir / "out", dir / "dry");
    std::string dry = command;
    for (size_t at; (at = dry.find(p("out/a.lzh"))) != std::string::npos;)
        dry.replace(at, p("out/a.lzh").size(), p("dry/a.lzh"));
    Recorder count;
    ASSERT_EQ(call(dry, &count, &r), 0) << r;
    const long n = static_cast<long>(count.seen.size());
    ASSERT_GE(n, 3) << "too few reports to name a middle one";

    const auto before = tree(dir / "out");
    for (const long stop : {0L, n / 2, n - 1}) {
        SCOPED_TRACE("stop at report " + std::to_string(stop) + " of " + std::to_string(n));
        Recorder rec;
        rec.stop_at = stop;
        EXPECT_EQ(call(command, &rec, &r), UNLHA_RESULT_CANCELLED) << r;
        EXPECT_NE(r.find("cancelled"), std::string::npos) << r;
        EXPECT_EQ(static_cast<long>(rec.seen.size()) - 1, stop) << "reports after the stop was asked";
        EXPECT_EQ(tree(dir / "out"), before);
    }
    // The stop is forgotten: the next command runs to its end.
    Recorder rec;
    EXPECT_EQ(call(command, &rec, &r), 0) << r;
}

const CancelCase kCancelCases[] = {
    {"add_onto_an_archive", "u -+ -a1 -c1 -jp1 %A %B", false},   // the middle stop falls within big.bin
    {"add_named_temp", "a -jp1 %A %S", true},
    {"add_without_folders", "a %A %S", false},
    {"delete", "d %A small.txt", false},
    {"rename_rewrite", "n %A small.txt -grsome-folder-long-enough-that-the-spare-bytes-of-the-header-do-not-hold-it\\and-then-one-more-folder-to-be-sure\\small.txt", false},
    {"sfx_over_an_installer", "s %A", false},
    {"sfx_named_temp", "s %A", true},
};

INSTANTIATE_TEST_SUITE_P(Commands, CancelAt, ::testing::ValuesIn(kCancelCases),
                         [](const ::testing::TestParamInfo<CancelCase>& i) { return std::string(i.param.name); });

TEST_F(Progress, StoppedAddOfANewArchiveCreatesNothing)
{
    Recorder rec;
    rec.stop_at = 2;
    std::string r;
    fs::create_directories(dir / "new");
    EXPECT_EQ(call("a " + p("new/x.lzh") + " " + small_sources(), &rec, &r), UNLHA_RESULT_CANCELLED) << r;
    EXPECT_TRUE(tree(dir / "new").empty());
}

TEST_F(Progress, AnInPlaceRenameIsNotReportedAndNotStopped)
{
    // It writes one header: there is no halfway to stop at.
    write_file(dir / "one.txt", "x");
    std::string r;
    ASSERT_EQ(call("a -jp1 " + p("o.lzh") + " " + p("one.txt"), nullptr, &r), 0) << r;
    const auto size = fs::file_size(dir / "o.lzh");
    Recorder rec;
    rec.stop_at = 0;
    EXPECT_EQ(call("n " + p("o.lzh") + " one.txt -grtwo.txt", &rec, &r), 0) << r;
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(fs::file_size(dir / "o.lzh"), size);
    ASSERT_EQ(call("l " + p("o.lzh"), nullptr, &r), 0) << r;
    EXPECT_NE(r.find("two.txt"), std::string::npos) << r;
}

}  // namespace
