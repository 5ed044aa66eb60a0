// A recording stand-in for the archiver library, loaded through
// QUORIN_UNLHA_LIBRARY. It archives nothing; it writes down what it was asked
// and answers from a script.
//
//   FAKE_UNLHA_LOG     file that gets one line per call:
//                        <size passed> TAB <zeroed|dirty> TAB <main|worker> TAB <command>
//                      "zeroed": the buffer held only NUL bytes up to and including
//                      output[size]; "worker": called off the process's main thread.
//   FAKE_UNLHA_SCRIPT  file with one answer per call, in order:
//                        <result> [SPACE <text>]
//                      the text with \n \r \t \\ escapes; calls beyond the script
//                      answer 0 and no text. The call's number is the number of
//                      lines already in the log, so a test starts over by
//                      deleting the log.
//
// An add command ("u ...") creates the LHA file it names, if missing, so
// tests can see whether the build deleted or kept it; a self-extractor
// command ("s ...") that succeeds writes "FAKE SFX" to the archive's name
// with its extension made ".exe", unless FAKE_UNLHA_NO_SFX is set.
#include "lha/unlha32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::vector<std::string> Words(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

int CallsSoFar(const char* log)
{
    std::ifstream in(log);
    int lines = 0;
    std::string line;
    while (std::getline(in, line))
        ++lines;
    return lines;
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
    }
    return out;
}

// The scripted answer of call number `index`.
int32_t Answer(int index, std::string* text)
{
    const char* script = std::getenv("FAKE_UNLHA_SCRIPT");
    if (!script)
        return 0;
    std::ifstream in(script);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i != index)
            continue;
        const size_t blank = line.find(' ');
        if (blank != std::string::npos)
            *text = Unescape(line.substr(blank + 1));
        return static_cast<int32_t>(std::strtol(line.c_str(), nullptr, 10));
    }
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default")))
int32_t Unlha(uintptr_t, const char* command, char* output, int32_t size)
{
    const char* log = std::getenv("FAKE_UNLHA_LOG");
    const int index = log ? CallsSoFar(log) : 0;

    bool zeroed = true;
    for (int32_t i = 0; i <= size; ++i)
        zeroed = zeroed && output[i] == '\0';
    const bool worker = syscall(SYS_gettid) != getpid();
    if (log) {
        if (std::FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%d\t%s\t%s\t%s\n", size, zeroed ? "zeroed" : "dirty", worker ? "worker" : "main", command);
            std::fclose(f);
        }
    }

    const std::vector<std::string> words = Words(command);
    if (words.size() > 5 && words[0] == "u") {
        if (std::FILE* f = std::fopen(words[5].c_str(), "ab"))
            std::fclose(f);
    }

    std::string text;
    const int32_t result = Answer(index, &text);
    if (result == 0 && words.size() > 2 && words[0] == "s" && !std::getenv("FAKE_UNLHA_NO_SFX")) {
        std::string exe = words[2];
        const size_t slash = exe.rfind('/'), dot = exe.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            exe.erase(dot);
        if (std::FILE* f = std::fopen((exe + ".exe").c_str(), "wb")) {
            std::fputs("FAKE SFX", f);
            std::fclose(f);
        }
    }
    std::memcpy(output, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(size)));
    return result;
}
