// quorin-lha: the archiver's command language from a shell.
//   quorin-lha u -jp1 setup.lzh a.exe b.txt
// Each argument is one word of the command (no re-splitting), the report
// goes to standard output, and the exit code is the command's result.
#include "core/command.h"
#include "usage.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(lha::kUsageText, stderr);
        return lha::kUsage;
    }
    if (words[0] == "--help" || words[0] == "-h") {
        std::fputs(lha::kUsageText, stdout);
        return lha::kOk;
    }
    if (words[0] == "--version") {
        std::fputs("quorin-lha " QUORIN_VERSION "\n", stdout);
        return lha::kOk;
    }
    try {
        lha::Report report;
        report.stream_to(stdout);
        const int rc = lha::run_command(words, report);
        std::fputs(report.text().c_str(), stdout);
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return lha::kFailed;
    }
}
