#include "support.h"

#include "commands/command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lha_test {

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "lha-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int run(const std::string& command, std::string* out)
{
    FILE* f = ::popen((command + " 2>&1").c_str(), "r");
    if (!f)
        return -1;
    std::string text;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
        text.append(buf.data(), n);
    const int st = ::pclose(f);
    if (out)
        *out = text;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool have_tool(const std::string& tool)
{
    return run("command -v " + tool + " >/dev/null") == 0;
}

std::string quote(const fs::path& p)
{
    std::string s = "'";
    for (char c : p.string()) {
        if (c == '\'')
            s += "'\\''";
        else
            s += c;
    }
    return s + "'";
}

std::string dq(const fs::path& p) { return '"' + p.string() + '"'; }

const char* peer_tool(Peer p) { return p == Peer::Lhasa ? "lhasa" : p == Peer::SevenZip ? "7z" : "bsdtar"; }

int peer_extract(Peer p, const fs::path& archive, const fs::path& out, std::string* log)
{
    fs::create_directories(out);
    switch (p) {
    case Peer::Lhasa:
        // lhasa t checks every CRC; x writes the files.
        if (int rc = run("lhasa t " + quote(archive), log); rc != 0)
            return rc;
        return run("cd " + quote(out) + " && lhasa xq " + quote(archive), log);
    case Peer::SevenZip:
        if (int rc = run("7z t " + quote(archive), log); rc != 0)
            return rc;
        return run("7z x -y -o" + quote(out) + " " + quote(archive), log);
    case Peer::Bsdtar:
        return run("bsdtar -xf " + quote(archive) + " -C " + quote(out), log);
    }
    return -1;
}

fs::path peers_dir() { return fs::path(LHA_PEERS_DIR); }

int run_lha(const std::string& line, std::string* report)
{
    lha::Report r;
    const int rc = lha::run_command_line(line, r);
    if (report)
        *report = r.text();
    return rc;
}

std::vector<std::string> listed_names(const fs::path& archive)
{
    std::string report;
    EXPECT_EQ(run_lha("l " + dq(archive), &report), 0) << report;
    std::vector<std::string> names;
    size_t pos = report.find('\n') + 1;   // after the heading
    for (size_t end; (end = report.find('\n', pos)) != std::string::npos && end + 1 < report.size(); pos = end + 1)
        names.push_back(report.substr(report.rfind(' ', end) + 1, end - report.rfind(' ', end) - 1));
    return names;
}

std::string random_bytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::string text_bytes(size_t n, uint32_t seed)
{
    static const char* words[] = {"the", "archive", "member", "header", "window", "of", "a", "code", "table",
                                  "block", "symbol", "length", "distance", "installer", "and", "stub", "\n",
                                  "Quorin", "static", "Huffman", "{", "}", "();", "int", "return"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += words[rng() % (sizeof words / sizeof words[0])];
        s += (rng() % 7 == 0) ? "\n" : " ";
    }
    s.resize(n);
    return s;
}

std::vector<std::pair<std::string, std::string>> tree(const fs::path& root)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (!fs::exists(root))
        return out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out.emplace_back(fs::relative(e.path(), root).generic_string(), read_file(e.path()));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace lha_test
