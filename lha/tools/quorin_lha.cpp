// quorin-lha: the archiver's command language from a shell.
//   quorin-lha u -jp1 setup.lzh a.exe b.txt
// Each argument is one word of the command (no re-splitting), and the exit
// code is the command's result. The tool adds what Unix archivers do: the
// report on standard output and errors on standard error, -q/-v, "-" for an
// archive read from standard input, and p (members to standard output).
#include "commands/command.h"
#include "fs/file_io.h"
#include "text/say.h"
#include "text/system_reason.h"
#include "long_listing.h"
#include "print_members.h"
#include "report_streams.h"
#include "stdin_archive.h"
#include "tool_options.h"
#include "usage.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// "quorin-lha: message" on standard error, and the usage status.
int usage_error(const std::string& message)
{
    std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix, message.c_str());
    std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix, lha::tr("Try 'quorin-lha --help' for more information."));
    return lha::kUsage;
}

// The commands that only read the archive, which can read it from "-".
bool reads_only(char verb) { return verb && std::strchr("lvtxep", verb); }

int run(const std::vector<std::string>& args)
{
    lha::ToolOptions o = lha::take_tool_options(args);
    if (o.words.empty())
        return usage_error(lha::tr("no command given"));
    const std::string& word = o.words[0];
    const char verb = word.size() == 1 ? static_cast<char>(word[0] | 0x20) : 0;
    const bool stdin_archive = o.archive >= 0 && o.words[static_cast<size_t>(o.archive)] == "-";
    lha::StdinArchive input;
    if (stdin_archive) {
        if (verb && std::strchr("audns", verb))
            return usage_error(lha::tr("%s changes or extends its archive and cannot take it from standard input (-)", word));
        std::string err;
        if (reads_only(verb)) {
            if (!input.open(err)) {
                std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix, err.c_str());
                return lha::kFailed;
            }
            o.words[static_cast<size_t>(o.archive)] = input.path();
        }
    }
    // p writes data to standard output: its messages go to standard error.
    lha::ReportStreams streams(o.level, verb == 'l' || verb == 'v', verb == 'p' ? stderr : stdout);
    if (stdin_archive && !input.path().empty()) {
        streams.rename(input.path(), lha::tr("standard input"));
        // A note, not the result: standard output holds only that.
        if (o.level == lha::Level::Verbose)
            std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix,
                         (input.copied() ? lha::tr("standard input: %s bytes (copied to a temporary file)", input.size())
                                         : lha::tr("standard input: %s bytes", input.size()))
                             .c_str());
    }
    lha::Report report;
    report.stream_to([&streams](const lha::ReportLine& line) { streams.put(line); });
    int rc;
    const bool long_list = (verb == 'l' || verb == 'v') && o.level == lha::Level::Verbose;
    if (verb == 'p' || long_list) {
        if (o.archive < 0)
            return usage_error(lha::tr("no archive named"));
        std::vector<std::string> names;
        std::string bad;
        if (!lha::member_names(o, names, bad))
            return usage_error(lha::tr("%s takes no switch %s", word + (long_list ? " -v" : ""), bad));
        std::string archive = o.words[static_cast<size_t>(o.archive)];
        // As in the library's commands: a name without an extension means NAME.lzh.
        if (lha::base_name(archive).find('.') == std::string::npos && !lha::stat_path(archive).exists)
            archive += ".lzh";
        rc = verb == 'p' ? lha::print_members(archive, names, o.level == lha::Level::Verbose, report)
                         : lha::long_listing(archive, names, report);
    } else {
        rc = lha::run_command(o.words, report);
    }
    streams.finish();
    if (rc == lha::kUsage)
        std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix, lha::tr("Try 'quorin-lha --help' for more information."));
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    lha::set_language(lha::language_from_environment());
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(lha::usage_text().c_str(), stderr);
        return lha::kUsage;
    }
    // --help and --version come first, or after -q/-v.
    const std::vector<std::string> words = lha::take_tool_options(args).words;
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs(lha::usage_text().c_str(), stdout);
        return lha::kOk;
    }
    if (!words.empty() && words[0] == "--version") {
        std::fputs("quorin-lha " QUORIN_VERSION "\n", stdout);
        return lha::kOk;
    }
    int rc;
    try {
        rc = run(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix, e.what());
        rc = lha::kFailed;
    }
    // A report that did not reach its reader (a full disk) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int e = errno;
        std::fprintf(stderr, "%s%s\n", lha::kProgramPrefix, lha::tr("cannot write to standard output: %s", lha::system_reason(e)).c_str());
        if (rc == lha::kOk)
            rc = lha::kFailed;
    }
    return rc;
}
