// The archiver in each language: which language the environment chooses,
// a failure told wholly in one language (by quorin-lha and through the
// library's entry point, reasons from the system included), and archives
// and installers that do not change with the language.
#include "lha/language.h"
#include "lha/unlha32.h"
#include "small_disk.h"
#include "spawn.h"
#include "support.h"
#include "text/say.h"
#include "text/system_reason.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <regex>

namespace {

using namespace lha_test;
using lha::Language;

// ---------------------------------------------------------------- choice --

struct ChoiceCase {
    const char* label;
    std::map<std::string, std::string> env;   // the variables set; the others are unset
    const char* setting;                      // a program's own choice, or null
    Language expected;
};

const ChoiceCase kChoices[] = {
    {"nothing_set", {}, nullptr, Language::English},
    {"japanese_lang", {{"LANG", "ja_JP.UTF-8"}}, nullptr, Language::Japanese},
    {"bare_ja", {{"LANG", "ja"}}, nullptr, Language::Japanese},
    {"euc_jp", {{"LANG", "ja_JP.eucJP"}}, nullptr, Language::Japanese},
    {"english_lang", {{"LANG", "en_US.UTF-8"}}, nullptr, Language::English},
    {"german_lang", {{"LANG", "de_DE.UTF-8"}}, nullptr, Language::English},
    {"c_locale", {{"LANG", "C"}}, nullptr, Language::English},
    {"lc_all_before_lang", {{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, nullptr, Language::English},
    {"lc_all_japanese", {{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, nullptr, Language::Japanese},
    {"lc_messages_before_lang", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, nullptr, Language::Japanese},
    {"lc_all_before_lc_messages", {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, nullptr, Language::English},
    {"empty_lc_all_is_unset", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, nullptr, Language::Japanese},
    {"forced_english", {{"QUORIN_LANG", "en"}, {"LC_ALL", "ja_JP.UTF-8"}}, nullptr, Language::English},
    {"forced_japanese", {{"QUORIN_LANG", "ja"}, {"LANG", "C"}}, nullptr, Language::Japanese},
    {"unknown_force_ignored", {{"QUORIN_LANG", "fr"}, {"LANG", "ja_JP.UTF-8"}}, nullptr, Language::Japanese},
};

// A program's own setting (the window's) comes between the two.
const ChoiceCase kSettings[] = {
    {"setting_over_locale", {{"LANG", "ja_JP.UTF-8"}}, "en", Language::English},
    {"setting_japanese", {{"LANG", "en_US.UTF-8"}}, "ja", Language::Japanese},
    {"force_over_setting", {{"QUORIN_LANG", "en"}}, "ja", Language::English},
    {"empty_setting_follows_locale", {{"LANG", "ja_JP.UTF-8"}}, "", Language::Japanese},
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};
class ProgramChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, FollowsTheRule)
{
    const ChoiceCase& c = GetParam();
    const auto get = [&c](const char* name) -> const char* {
        const auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(lha::language_from(get, c.setting), c.expected);
}

// The program reads the same variables from its real environment.
TEST_P(ProgramChoice, QuorinLhaSpeaksIt)
{
    const ChoiceCase& c = GetParam();
    SKIP_WITHOUT_LHA_TOOL();
    std::string env;
    for (const char* name : {"QUORIN_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
        env += std::string(" -u ") + name;
    for (const auto& [name, value] : c.env)
        env += " " + name + "=" + quote(value);
    std::string out;
    ASSERT_EQ(run("env" + env + " " + quote(lha_tool()) + " --help", &out), 0) << out;
    const bool japanese = out.rfind("使い方:", 0) == 0, english = out.rfind("Usage:", 0) == 0;
    EXPECT_TRUE(c.expected == Language::Japanese ? japanese : english) << out.substr(0, 80);
}

const auto kLabel = [](const auto& param_info) { return std::string(param_info.param.label); };
INSTANTIATE_TEST_SUITE_P(Environments, Choice, ::testing::ValuesIn(kChoices), kLabel);
INSTANTIATE_TEST_SUITE_P(Settings, Choice, ::testing::ValuesIn(kSettings), kLabel);
INSTANTIATE_TEST_SUITE_P(Environments, ProgramChoice, ::testing::ValuesIn(kChoices), kLabel);

// ------------------------------------------------------ one language only --

// A Japanese character: kana, kanji, full-width forms and CJK punctuation.
bool has_japanese(const std::string& s)
{
    static const std::regex japanese("[\\xE3-\\xE9][\\x80-\\xBF]{2}|\\xEF[\\xBC-\\xBF][\\x80-\\xBF]");
    return std::regex_search(s, japanese);
}

// The English words left in `text` once what is not language is taken out:
// the user's own names, the program's name, switches, method ids, and the
// technical words Japanese writes in Latin letters too.
std::vector<std::string> english_words(std::string text, const std::vector<std::string>& user_data)
{
    std::vector<std::string> taken = user_data;
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& d : taken)
        for (size_t at; !d.empty() && (at = text.find(d)) != std::string::npos;)
            text.replace(at, d.size(), " ");
    static const std::regex not_language("quorin-lha|quorin-sfx\\.exe|-lh[0-9d]-|-[-+a-zA-Z0-9]+|\\b(LHA|UTF|CRC|MiB|OS|CON|NUL|COM[0-9]*|LPT[0-9]*|AUX|PRN)\\b");
    text = std::regex_replace(text, not_language, " ");
    static const std::regex word("[A-Za-z]{2,}");
    std::vector<std::string> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(it->str());
    return words;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& w : v)
        s += (s.empty() ? "" : ", ") + w;
    return s;
}

// Where a failure is told: quorin-lha's standard error and output, or the
// report the library's entry point returns.
enum class Door { Program, Library };

struct Told {
    int rc = -1;
    std::string text;
};

// What the child was to run: the command's words, and what to do first.
struct Scene {
    std::vector<std::string> words;
    std::vector<std::string> env;        // for the program: "NAME=value"
    bool unprivileged = false;           // run as nobody when root (permissions hold)
    rlim_t file_size_limit = RLIM_INFINITY;
};

std::string command_line(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& w : words)
        line += (line.empty() ? "" : " ") + (w.find(' ') != std::string::npos ? "\"" + w + "\"" : w);
    return line;
}

// Runs `scene` in a child process (so that it may drop its privileges or
// lower its file size limit) and collects what it said, waiting at most a
// minute.
Told tell(const Scene& scene, Door door, Language language)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        if (scene.file_size_limit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{scene.file_size_limit, scene.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        if (scene.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        if (door == Door::Library) {
            if (UnlhaSetLanguage(lha::language_code(language)) != 0)
                ::_exit(98);
            std::string report(1 << 16, '\0');
            const int rc = Unlha(0, command_line(scene.words).c_str(), report.data(), static_cast<int32_t>(report.size() - 1));
            const std::string text = report.c_str();
            (void)!::write(1, text.data(), text.size());
            ::_exit(rc);
        }
        for (const char* name : {"QUORIN_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            ::unsetenv(name);
        // Japanese from the locale, English by default: both routes in.
        if (language == Language::Japanese)
            ::setenv("LANG", "ja_JP.UTF-8", 1);
        for (const std::string& e : scene.env)
            ::putenv(const_cast<char*>(e.c_str()));
        const std::string tool = lha_tool().string();
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& w : scene.words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(97);
    }
    ::close(fds[1]);
    Told told;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pollfd p{fds[0], POLLIN, 0};
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        told.text.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return told;   // rc -1: it did not end
        }
        ::usleep(10000);
    }
    told.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return told;
}

std::string repetitive(size_t n)
{
    const std::string unit = text_bytes(3000, 7);
    std::string s;
    while (s.size() < n)
        s += unit;
    s.resize(n);
    return s;
}

// An archive that packs small and unpacks large, to be extracted into `into`.
bool extract_large(const fs::path& d, const char* into, Scene& s, std::string& why)
{
    write_file(d / "big.txt", repetitive(400000));
    if (run_lha("a -jp1 " + dq(d / "t.lzh") + " " + dq(d / "big.txt")) != 0)
        return why = "cannot make the archive", false;
    s.words = {"x", (d / "t.lzh").string(), (d / into).string() + "/"};
    return true;
}

struct Failure {
    const char* label;
    int rc;                   // the status the command ends with
    const char* english;      // a piece of its English message
    // Makes the files in `dir`; false (with `why`) when this machine cannot.
    std::function<bool(const fs::path& dir, Scene& scene, std::string& why)> stage;
};

const Failure kFailures[] = {
    {"unreadable_source", 1, "Permission denied",
     [](const fs::path& d, Scene& s, std::string&) {
         write_file(d / "secret.txt", "secret");
         ::chmod((d / "secret.txt").c_str(), 0);
         ::chmod(d.c_str(), 0777);
         s.words = {"a", (d / "t.lzh").string(), (d / "secret.txt").string()};
         s.unprivileged = true;
         return true;
     }},
    {"disk_full", 1, "No space left on device",
     [](const fs::path& d, Scene& s, std::string& why) { return extract_large(d, "small", s, why); }},
    {"file_too_large", 1, "File too large",
     [](const fs::path& d, Scene& s, std::string& why) {
         s.file_size_limit = 64 * 1024;
         return extract_large(d, "out", s, why);
     }},
    {"installer_refuses_member", 1, "the installer refuses it",
     [](const fs::path& d, Scene& s, std::string& why) {
         write_file(d / "CON", "a device name on Windows");
         write_file(d / "stub.exe", std::string(4096, 'M'));
         if (run_lha("a -jp1 " + dq(d / "t.lzh") + " " + dq(d / "CON")) != 0)
             return why = "cannot make the archive", false;
         s.words = {"s", (d / "t.lzh").string()};
         s.env = {"QUORIN_SFX_STUB=" + (d / "stub.exe").string()};
         ::setenv("QUORIN_SFX_STUB", (d / "stub.exe").c_str(), 1);   // the library's child inherits it
         return true;
     }},
    {"damaged_member", 1, "CRC mismatch",
     [](const fs::path& d, Scene& s, std::string& why) {
         write_file(d / "a.txt", text_bytes(20000, 3));
         if (run_lha("a -jm0 -jp1 " + dq(d / "t.lzh") + " " + dq(d / "a.txt")) != 0)
             return why = "cannot make the archive", false;
         std::string bytes = read_file(d / "t.lzh");
         bytes[bytes.size() / 2] ^= 0x55;   // stored data: only the CRC can tell
         write_file(d / "t.lzh", bytes);
         s.words = {"t", (d / "t.lzh").string()};
         return true;
     }},
    {"unknown_switch", 2, "unknown switch",
     [](const fs::path& d, Scene& s, std::string&) {
         s.words = {"a", "-zz", (d / "t.lzh").string(), (d / "a.txt").string()};
         return true;
     }},
};

struct FailureCase {
    const Failure* failure;
    Door door;
};

class OneLanguage : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OneLanguage, EachLanguageSaysItWithoutTheOther)
{
    const Failure& f = *GetParam().failure;
    const Door door = GetParam().door;
    if (door == Door::Program)
        SKIP_WITHOUT_LHA_TOOL();
    std::map<Language, Told> told;
    for (const Language language : {Language::English, Language::Japanese}) {
        TempDir dir;
        std::unique_ptr<SmallDisk> disk;
        if (std::string(f.label) == "disk_full") {
            disk = std::make_unique<SmallDisk>(dir / "small");
            if (!disk->mounted())
                GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk->why()
                             << "); file_too_large covers a write the system refuses";
        }
        Scene scene;
        std::string why;
        ASSERT_TRUE(f.stage(dir.path(), scene, why)) << why;
        told[language] = tell(scene, door, language);
        const Told& t = told[language];
        ASSERT_EQ(t.rc, f.rc) << t.text;
        // User data: the test's folder and the names in it.
        std::vector<std::string> data{dir.path().string(), "t.lzh", "t.exe", "secret.txt", "big.txt", "a.txt", "CON", "small", "out"};
        if (language == Language::English) {
            EXPECT_FALSE(has_japanese(t.text)) << t.text;
            EXPECT_NE(t.text.find(f.english), std::string::npos) << t.text;
        } else {
            EXPECT_TRUE(has_japanese(t.text)) << t.text;
            EXPECT_EQ(joined(english_words(t.text, data)), "") << t.text;
        }
    }
    // The same lines, each in its own language (a line left untranslated
    // would stand out here as well).
    const auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(told[Language::English].text), lines(told[Language::Japanese].text))
        << told[Language::English].text << "---\n" << told[Language::Japanese].text;
}

std::vector<FailureCase> failure_cases()
{
    std::vector<FailureCase> v;
    for (const Failure& f : kFailures)
        for (const Door d : {Door::Program, Door::Library})
            v.push_back({&f, d});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Failures, OneLanguage, ::testing::ValuesIn(failure_cases()), [](const auto& param_info) {
    return std::string(param_info.param.failure->label) + (param_info.param.door == Door::Program ? "_quorin_lha" : "_library");
});

// A caller that knows only Unlha gets the English it always got.
TEST(LibraryLanguage, EnglishUntilTold)
{
    TempDir dir;
    std::string report(4096, '\0');
    const std::string missing = (dir / "missing.lzh").string();
    EXPECT_EQ(Unlha(0, ("l " + missing).c_str(), report.data(), 4095), 1);
    EXPECT_EQ(std::string(report.c_str()), "error: cannot open " + missing + ": No such file or directory\n");
    EXPECT_NE(UnlhaSetLanguage("fr"), 0) << "an unknown language is refused";
    EXPECT_NE(UnlhaSetLanguage(nullptr), 0);
    EXPECT_EQ(Unlha(0, ("l " + missing).c_str(), report.data(), 4095), 1);
    EXPECT_FALSE(has_japanese(report.c_str())) << "a refused language leaves it as it was";
    ASSERT_EQ(UnlhaSetLanguage("ja"), 0);
    EXPECT_EQ(Unlha(0, ("l " + missing).c_str(), report.data(), 4095), 1);
    EXPECT_EQ(std::string(report.c_str()), "エラー: " + missing + " を開けません: ファイルもディレクトリもありません\n");
    ASSERT_EQ(UnlhaSetLanguage("en"), 0);
    EXPECT_EQ(Unlha(0, ("l " + missing).c_str(), report.data(), 4095), 1);
    EXPECT_FALSE(has_japanese(report.c_str()));
}

// The errors the archiver meets are told as the C library tells them in
// English, and in Japanese from the catalog; any other is still named.
TEST(SystemReasons, EnglishAsTheCLibraryJapaneseFromTheCatalog)
{
    lha::set_language(Language::English);
    for (const int e : {EACCES, ENOENT, ENOSPC, EFBIG, EROFS, EEXIST, ENOTDIR, EISDIR, ELOOP, ENAMETOOLONG})
        EXPECT_EQ(lha::system_reason(e), std::strerror(e));
    lha::set_language(Language::Japanese);
    for (const int e : {EACCES, ENOENT, ENOSPC, EFBIG, EROFS, EEXIST, ENOTDIR, EISDIR, ELOOP, ENAMETOOLONG}) {
        EXPECT_TRUE(has_japanese(lha::system_reason(e))) << e << ": " << lha::system_reason(e);
        EXPECT_EQ(joined(english_words(lha::system_reason(e), {})), "") << lha::system_reason(e);
    }
    // One the table lacks: Japanese where the system has it, else its name.
    const std::string other = lha::system_reason(EHOSTUNREACH);
    EXPECT_TRUE(has_japanese(other)) << other;
    lha::set_language(Language::English);
}

// Texts that stand in columns keep them in either language.
TEST(Columns, WideCharactersTakeTwo)
{
    EXPECT_EQ(lha::columns("abc"), 3u);
    EXPECT_EQ(lha::columns("追加"), 4u);
    EXPECT_EQ(lha::columns("ｱ"), 1u) << "half-width katakana is narrow";
    EXPECT_EQ(lha::padded("追加", 8), "追加    ");
    EXPECT_EQ(lha::padded("extracted", 9), "extracted ") << "always one blank";
    EXPECT_EQ(lha::right_aligned("名前", 6), "  名前");
}

// The translations may reorder the words; what they do not name stays out.
TEST(Fill, TakesTheWordsInTheOrderTheTextNamesThem)
{
    EXPECT_EQ(lha::fill("%s of %s", {"1", "2"}), "1 of 2");
    EXPECT_EQ(lha::fill("%2$s の %1$s", {"a", "b"}), "b の a");
    EXPECT_EQ(lha::fill("100%% %s", {"x"}), "100% x");
    EXPECT_EQ(lha::fill("%s %s", {"only"}), "only ") << "a missing word is left empty";
    EXPECT_EQ(lha::fill("%d %", {"x"}), "%d %") << "anything else stays as written";
    EXPECT_EQ(lha::fill("%3$s", {"a"}), "");
}

// ------------------------------------------------------------ same bytes --

// The language changes what is said, never what is written.
TEST(SameBytes, ArchivesAndInstallersInEveryLanguage)
{
    SKIP_WITHOUT_LHA_TOOL();
    TempDir dir;
    write_file(dir / "in" / "a.txt", text_bytes(30000, 11));
    write_file(dir / "in" / "sub" / "b.bin", random_bytes(5000, 12));
    write_file(dir / "stub.exe", std::string(2048, 'M'));
    const std::vector<std::string> languages{"QUORIN_LANG=en", "QUORIN_LANG=ja", "LANG=ja_JP.UTF-8", "LC_ALL=C"};
    std::vector<std::string> archives, installers;
    for (size_t i = 0; i < languages.size(); ++i) {
        const fs::path arc = dir / ("t" + std::to_string(i) + ".lzh");
        const std::string env = "env -u QUORIN_LANG -u LC_ALL -u LANG " + languages[i] + " QUORIN_SFX_STUB=" +
                                quote(dir / "stub.exe") + " " + quote(lha_tool());
        std::string out;
        ASSERT_EQ(run("cd " + quote(dir / "in") + " && " + env + " a " + quote(arc) + " a.txt sub", &out), 0) << out;
        ASSERT_EQ(run(env + " s " + quote(arc), &out), 0) << out;
        archives.push_back(read_file(arc));
        installers.push_back(read_file(dir / ("t" + std::to_string(i) + ".exe")));
    }
    for (size_t i = 1; i < languages.size(); ++i) {
        EXPECT_TRUE(archives[i] == archives[0]) << languages[i] << " wrote another archive";
        EXPECT_TRUE(installers[i] == installers[0]) << languages[i] << " wrote another installer";
    }
}

}  // namespace
