// Per-user or per-machine, the options that choose, and the command line of
// the elevated copy.
#include <gtest/gtest.h>

#include "cmdline.h"
#include "elevation.h"
#include "ui_texts.h"

using namespace qsfx;

namespace {

// CommandLineToArgvW's reading of the arguments after the program name, as
// documented: blanks separate outside quotes; 2n backslashes and a quote
// give n backslashes and toggle quoting, 2n+1 give n and a literal quote;
// other backslashes are literal; "" inside quotes is a literal quote.
std::vector<std::string> argv_of(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) return out;
        std::string arg;
        bool quoted = false;
        for (; i < s.size(); ++i) {
            size_t n = 0;
            while (i < s.size() && s[i] == '\\') ++n, ++i;
            if (i < s.size() && s[i] == '"') {
                arg.append(n / 2, '\\');
                if (n % 2) arg += '"';
                else if (quoted && i + 1 < s.size() && s[i + 1] == '"') arg += '"', ++i;
                else quoted = !quoted;
                continue;
            }
            arg.append(n, '\\');
            if (i >= s.size()) break;
            if (!quoted && (s[i] == ' ' || s[i] == '\t')) break;
            arg += s[i];
        }
        out.push_back(arg);
    }
}

}  // namespace

TEST(Scope, DecisionTable) {
    using C = ScopeChoice;
    using S = InstallScope;
    using T = ScopeStep;
    struct Row { C choice; bool writable, elevated, relaunched; S scope; T step; };
    const Row rows[] = {
        // Neither switch: the folder decides; elevation alone changes nothing.
        {C::Default, true, false, false, S::PerUser, T::Install},
        {C::Default, true, true, false, S::PerUser, T::Install},
        {C::Default, false, false, false, S::PerMachine, T::RelaunchElevated},
        {C::Default, false, true, false, S::PerMachine, T::Install},
        {C::Default, false, false, true, S::PerMachine, T::Refuse},     // no second relaunch
        {C::Default, false, true, true, S::PerMachine, T::Install},
        // /ALLUSERS: per-machine, elevated first.
        {C::AllUsers, true, false, false, S::PerMachine, T::RelaunchElevated},
        {C::AllUsers, false, false, false, S::PerMachine, T::RelaunchElevated},
        {C::AllUsers, true, true, false, S::PerMachine, T::Install},
        {C::AllUsers, true, false, true, S::PerMachine, T::Refuse},
        {C::AllUsers, true, true, true, S::PerMachine, T::Install},
        // /CURRENTUSER: never elevates; an unwritable folder fails in the install.
        {C::CurrentUser, true, false, false, S::PerUser, T::Install},
        {C::CurrentUser, false, false, false, S::PerUser, T::Install},
        {C::CurrentUser, false, true, false, S::PerUser, T::Install},
        {C::CurrentUser, true, true, true, S::PerUser, T::Install},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.choice) << " writable " << r.writable << " elevated " << r.elevated
                                        << " relaunched " << r.relaunched);
        const ScopeDecision d = decide_scope({r.choice, r.writable, r.elevated, r.relaunched});
        EXPECT_EQ(d.scope, r.scope);
        EXPECT_EQ(d.step, r.step);
    }
}

TEST(Scope, CommandLineOptions) {
    struct Row { const char* line; bool ok; ScopeChoice scope; bool elevated; };
    const Row rows[] = {
        {"setup.exe", true, ScopeChoice::Default, false},
        {"setup.exe /ALLUSERS", true, ScopeChoice::AllUsers, false},
        {"setup.exe -allusers /S", true, ScopeChoice::AllUsers, false},
        {"setup.exe /CurrentUser", true, ScopeChoice::CurrentUser, false},
        {"setup.exe /ALLUSERS /allusers", true, ScopeChoice::AllUsers, false},
        {"setup.exe /ALLUSERS /CURRENTUSER", false, ScopeChoice::AllUsers, false},
        {"setup.exe /CURRENTUSER -ALLUSERS", false, ScopeChoice::CurrentUser, false},
        {"setup.exe /ALLUSERS /ELEVATED /DIR=\"C:\\Program Files\\A\"", true, ScopeChoice::AllUsers, true},
        {"setup.exe /ALLUSER", false, ScopeChoice::Default, false},
        {"setup.exe /ALLUSERS=1", false, ScopeChoice::Default, false},
        // After /D= everything is the folder, switches too.
        {"setup.exe /D=C:\\x /ALLUSERS", true, ScopeChoice::Default, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const CmdLine c = parse_command_line(r.line);
        EXPECT_EQ(c.ok, r.ok) << c.error;
        if (!c.ok) continue;
        EXPECT_EQ(c.scope, r.scope);
        EXPECT_EQ(c.elevated, r.elevated);
    }
    const std::string usage = ui_text(Text::Usage, Lang::Japanese);
    EXPECT_NE(usage.find("/ALLUSERS"), std::string::npos);
    EXPECT_NE(usage.find("/CURRENTUSER"), std::string::npos);
}

TEST(Relaunch, QuotingRoundTripsThroughArgvAndTheStub) {
    const std::vector<std::string> args = {
        "/S",
        "",
        "plain",
        "C:\\Program Files\\App",
        "/DIR=C:\\My Apps\\",            // trailing backslash and a blank
        "/DIR=C:\\My Apps\\\\",          // two of them
        "\\\\server\\share\\x y",
        "C:\\a\\b\\",                    // no blank: as it is
        "tab\there",
        "-leading dash",
        "name with trailing dot. ",
        "  ",
        "\\",
        " \\",
        "日本語 フォルダ\\",
    };
    const std::string joined = join_arguments(args);
    EXPECT_EQ(argv_of(joined), args) << joined;
    // The stub's own splitter sees the program name first.
    std::vector<std::string> own = split_command_line("\"C:\\s.exe\" " + joined);
    ASSERT_FALSE(own.empty());
    own.erase(own.begin());
    EXPECT_EQ(own, args) << joined;
}

TEST(Relaunch, QuotesAndBackslashesForArgv) {
    struct Row { const char* arg; const char* quoted; };
    const Row rows[] = {
        {"a", "a"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"C:\\My Apps\\", "\"C:\\My Apps\"\\"},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},      // a backslash before a quote is doubled
        {"a\\b c", "\"a\\b c\""},          // other backslashes are not
        {"\"", "\"\\\"\""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(quote_argument(r.arg), r.quoted) << r.arg;
        EXPECT_EQ(argv_of(quote_argument(r.arg)), std::vector<std::string>{r.arg}) << r.arg;
    }
}

TEST(Relaunch, ArgumentsCarryTheCallersChoices) {
    const CmdLine c = parse_command_line(
        "setup.exe /SILENT /LOG=\"C:\\Logs\\my setup.log\" /NORUN /D=C:\\Program Files\\My App\\");
    ASSERT_TRUE(c.ok) << c.error;
    const std::vector<std::string> args = relaunch_arguments(c, c.dir);
    const std::vector<std::string> want = {"/SILENT", "/LOG=C:\\Logs\\my setup.log", "/NORUN",
                                           "/DIR=C:\\Program Files\\My App\\", "/ALLUSERS", "/ELEVATED"};
    EXPECT_EQ(args, want);

    // The elevated copy reads the same choices back, with no second relaunch.
    const std::string line = command_line("C:\\Users\\me\\Downloads\\my setup.exe", args);
    const CmdLine again = parse_command_line(line);
    ASSERT_TRUE(again.ok) << again.error << " in " << line;
    EXPECT_EQ(again.ui, UiMode::Silent);
    EXPECT_EQ(again.log, c.log);
    EXPECT_TRUE(again.norun);
    EXPECT_EQ(again.dir, c.dir);
    EXPECT_EQ(again.scope, ScopeChoice::AllUsers);
    EXPECT_TRUE(again.elevated);
    EXPECT_EQ(decide_scope({again.scope, true, false, again.elevated}).step, ScopeStep::Refuse);

    const CmdLine quiet = parse_command_line("u.exe /UNINSTALL /S");
    EXPECT_EQ(relaunch_arguments(quiet, ""),
              (std::vector<std::string>{"/VERYSILENT", "/UNINSTALL", "/ALLUSERS", "/ELEVATED"}));
}
