// A recording stand-in for the archiver library, loaded through
// QUORIN_UNLHA_LIBRARY. It compresses nothing; it writes down what it was
// asked, keeps a model of each archive's members, and answers from a script
// or, where the script says nothing, as the real library would.
//
//   FAKE_UNLHA_LOG     file that gets one line per call:
//                        <size passed> TAB <zeroed|dirty> TAB <main|worker> TAB <command>
//                      "zeroed": the buffer held only NUL bytes up to and including
//                      output[size]; "worker": called off the process's main thread.
//   FAKE_UNLHA_SCRIPT  file with one answer per call, in order:
//                        <result>[|<problem code>|<errno>|<file>] [SPACE <text>]
//                      the text and the file with \n \r \t \\ escapes (the file
//                      also \s for a blank); the call's number is the
//                      number of lines already in the log, so a test starts over
//                      by deleting the log. A scripted result replaces the
//                      model's; the problem is what UnlhaGetProblem then tells.
//   FAKE_UNLHA_MODEL   file holding the members of every archive the fake
//                      made, one "<inode> TAB <member>" a line: an archive
//                      keeps its members when it is renamed, as a file does.
//   FAKE_UNLHA_CACHE_LOG     file that gets one line per UnlhaSetCache:
//                              <folder, or "(off)"> TAB <max bytes>
//                            and one per UnlhaSetSync: "sync" TAB <0|1>
//   FAKE_UNLHA_CACHE_STATUS  what UnlhaGetCacheStatus tells while a cache is
//                      set: "<hits> <misses> <errno> <file>" (none: zeros).
//
// The model: "u" creates the LHA file it names when missing (an empty file)
// and adds each file's name (-jp1: without folders), failing with 1 for a
// file that does not exist; "n L NAME -grPATH" renames a member, failing
// for one that is not there; "d L NAMES..." deletes, failing when none
// matched; "s L" fails for an archive without members, else writes "FAKE
// SFX" to the archive's name with its extension made ".exe" (not with
// FAKE_UNLHA_NO_SFX set). Calls beyond the script answer the model's result
// and no text. Words are split by the archiver's own splitter.
#include "lha/unlha32.h"

#include "commands/command.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Words {
    std::string verb;
    std::vector<std::string> switches, names;
};

Words Split(const char* command)
{
    Words w;
    bool names = false;
    for (const std::string& word : lha::split_command_line(command)) {
        if (w.verb.empty())
            w.verb = word;
        else if (!names && word == "--")
            names = true;
        else if (!names && word.size() > 1 && word[0] == '-')
            w.switches.push_back(word);
        else
            w.names.push_back(word);
    }
    return w;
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
        out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == 's' ? ' ' : e;
    }
    return out;
}

struct Scripted {
    bool present = false;
    int32_t result = 0;
    std::string text;
    int32_t code = UNLHA_PROBLEM_NONE;
    int32_t error = 0;
    std::string file;
};

// The scripted answer of call number `index`.
Scripted Answer(int index)
{
    Scripted a;
    const char* script = std::getenv("FAKE_UNLHA_SCRIPT");
    if (!script)
        return a;
    std::ifstream in(script);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i != index)
            continue;
        a.present = true;
        const size_t blank = line.find(' ');
        std::string head = line.substr(0, blank);
        if (blank != std::string::npos)
            a.text = Unescape(line.substr(blank + 1));
        a.result = static_cast<int32_t>(std::strtol(head.c_str(), nullptr, 10));
        const size_t p1 = head.find('|');
        if (p1 != std::string::npos) {
            const size_t p2 = head.find('|', p1 + 1), p3 = head.find('|', p2 + 1);
            a.code = static_cast<int32_t>(std::strtol(head.c_str() + p1 + 1, nullptr, 10));
            a.error = static_cast<int32_t>(std::strtol(head.c_str() + p2 + 1, nullptr, 10));
            a.file = Unescape(head.substr(p3 + 1));
        }
        break;
    }
    return a;
}

// --- the member model -----------------------------------------------------

using Model = std::vector<std::pair<std::string, std::string>>;  // inode, member

Model ReadModel()
{
    Model m;
    const char* path = std::getenv("FAKE_UNLHA_MODEL");
    if (!path)
        return m;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            m.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return m;
}

void WriteModel(const Model& m)
{
    const char* path = std::getenv("FAKE_UNLHA_MODEL");
    if (!path)
        return;
    if (std::FILE* f = std::fopen(path, "wb")) {
        for (const auto& [inode, member] : m)
            std::fprintf(f, "%s\t%s\n", inode.c_str(), member.c_str());
        std::fclose(f);
    }
}

std::string Inode(const std::string& file)
{
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameMember(std::string a, std::string b)
{
    for (std::string* s : {&a, &b})
        for (char& c : *s)
            c = c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return a == b;
}

struct Problem {
    int32_t code = UNLHA_PROBLEM_NONE;
    int32_t error = 0;
    std::string file;
};

int32_t Add(const Words& w, Model& model, Problem& p)
{
    if (w.names.size() < 2)
        return p.code = UNLHA_PROBLEM_OTHER, 2;
    const std::string& archive = w.names[0];
    const bool fresh = Inode(archive).empty();
    if (std::FILE* f = std::fopen(archive.c_str(), "ab"))
        std::fclose(f);
    const std::string id = Inode(archive);
    if (fresh)  // a new file may reuse an old inode
        model.erase(std::remove_if(model.begin(), model.end(), [&](const auto& e) { return e.first == id; }), model.end());
    for (size_t i = 1; i < w.names.size(); ++i) {
        if (Inode(w.names[i]).empty()) {
            p = {UNLHA_PROBLEM_NOT_FOUND, 2, w.names[i]};
            return 1;
        }
    }
    for (size_t i = 1; i < w.names.size(); ++i) {
        const std::string member = BaseName(w.names[i]);
        model.erase(std::remove_if(model.begin(), model.end(),
                                   [&](const auto& e) { return e.first == id && SameMember(e.second, member); }),
                    model.end());
        model.emplace_back(id, member);
    }
    return 0;
}

int32_t Rename(const Words& w, Model& model, Problem& p)
{
    std::string target;
    for (const std::string& s : w.switches)
        if (s.rfind("-gr", 0) == 0)
            target = s.substr(3);
    if (w.names.size() != 2 || target.empty())
        return p.code = UNLHA_PROBLEM_OTHER, 2;
    const std::string id = Inode(w.names[0]);
    for (auto& [inode, member] : model) {
        if (inode == id && SameMember(member, w.names[1])) {
            member = target;
            return 0;
        }
    }
    p = {UNLHA_PROBLEM_OTHER, 0, w.names[1]};
    return 1;
}

int32_t Delete(const Words& w, Model& model, Problem& p)
{
    if (w.names.size() < 2)
        return p.code = UNLHA_PROBLEM_OTHER, 2;
    const std::string id = Inode(w.names[0]);
    const size_t before = model.size();
    for (size_t i = 1; i < w.names.size(); ++i)
        model.erase(std::remove_if(model.begin(), model.end(),
                                   [&](const auto& e) { return e.first == id && SameMember(e.second, w.names[i]); }),
                    model.end());
    if (model.size() == before) {
        p = {UNLHA_PROBLEM_OTHER, 0, w.names[1]};
        return 1;
    }
    return 0;
}

int32_t SelfExtractor(const Words& w, const Model& model, Problem& p)
{
    if (w.names.size() != 1)
        return p.code = UNLHA_PROBLEM_OTHER, 2;
    const std::string id = Inode(w.names[0]);
    const bool any = !id.empty() && std::any_of(model.begin(), model.end(), [&](const auto& e) { return e.first == id; });
    if (!any) {
        p = {id.empty() ? UNLHA_PROBLEM_NOT_FOUND : UNLHA_PROBLEM_OTHER, id.empty() ? 2 : 0, w.names[0]};
        return 1;
    }
    return 0;
}

void WriteInstaller(const std::string& archive)
{
    std::string exe = archive;
    const size_t slash = exe.rfind('/'), dot = exe.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        exe.erase(dot);
    if (std::FILE* f = std::fopen((exe + ".exe").c_str(), "wb")) {
        std::fputs("FAKE SFX", f);
        std::fclose(f);
    }
}

Problem g_problem;  // of the last call, for UnlhaGetProblem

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

    const Words w = Split(command);
    const Scripted scripted = Answer(index);
    Model model = ReadModel();
    Problem p;
    int32_t result = 0;
    if (w.verb == "u" || w.verb == "a")
        result = Add(w, model, p);
    else if (w.verb == "n")
        result = Rename(w, model, p);
    else if (w.verb == "d")
        result = Delete(w, model, p);
    else if (w.verb == "s")
        result = SelfExtractor(w, model, p);
    if (scripted.present) {
        result = scripted.result;
        p = {scripted.code, scripted.error, scripted.file};
    }
    if (result == 0) {
        WriteModel(model);
        if (w.verb == "s" && !std::getenv("FAKE_UNLHA_NO_SFX"))
            WriteInstaller(w.names[0]);
        p = {};
    }
    g_problem = p;
    std::memcpy(output, scripted.text.data(), std::min<size_t>(scripted.text.size(), static_cast<size_t>(size)));
    return result;
}

namespace {
bool g_cache_on = false;
std::string g_cache_file;
}  // namespace

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetCache(const char* folder, uint64_t max_bytes)
{
    g_cache_on = folder && *folder;
    if (const char* log = std::getenv("FAKE_UNLHA_CACHE_LOG")) {
        if (std::FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%s\t%llu\n", g_cache_on ? folder : "(off)", static_cast<unsigned long long>(max_bytes));
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetSync(int32_t on)
{
    if (const char* log = std::getenv("FAKE_UNLHA_CACHE_LOG")) {
        if (std::FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "sync\t%d\n", on);
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaGetCacheStatus(UnlhaCacheStatus* out)
{
    *out = UnlhaCacheStatus{0, 0, 0, 0, 0, 0, ""};
    if (!g_cache_on)
        return -1;
    const char* status = std::getenv("FAKE_UNLHA_CACHE_STATUS");
    unsigned long long hits = 0, misses = 0;
    int error = 0;
    char file[4096] = "";
    if (status && std::sscanf(status, "%llu %llu %d %4095s", &hits, &misses, &error, file) >= 3) {
        g_cache_file = file;
        *out = UnlhaCacheStatus{hits, misses, 0, 0, 0, error, g_cache_file.c_str()};
    }
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaGetProblem(UnlhaProblem* out)
{
    out->code = g_problem.code;
    out->error = g_problem.error;
    out->file = g_problem.file.c_str();
    out->text = "";
    return out->code;
}
