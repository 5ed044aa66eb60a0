// Helpers of the archiver tests: temporary folders, files, peer tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace lha_test {

namespace fs = std::filesystem;

// A fresh folder under the build's temporary area, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string read_file(const fs::path& p);
void write_file(const fs::path& p, const std::string& bytes);

// Runs a shell command; returns its exit code and fills `out` with stdout+stderr.
int run(const std::string& command, std::string* out = nullptr);
// True when `tool` is on PATH.
bool have_tool(const std::string& tool);
std::string quote(const fs::path& p);   // for the shell
std::string dq(const fs::path& p);      // for our command language

// The independent readers that must read what we write.
enum class Peer { Lhasa, SevenZip, Bsdtar };
constexpr Peer kPeers[] = {Peer::Lhasa, Peer::SevenZip, Peer::Bsdtar};
const char* peer_tool(Peer p);
// Tests `archive` with the peer and extracts it into `out`; returns its exit code.
int peer_extract(Peer p, const fs::path& archive, const fs::path& out, std::string* log);

// The folder of peer archives (shared/corpus/lha-peers beside the repo).
fs::path peers_dir();

// Runs our command language in-process; returns the result code.
int run_lha(const std::string& line, std::string* report = nullptr);

// The member names `l` lists for `archive`, in archive order.
std::vector<std::string> listed_names(const fs::path& archive);

// Deterministic test inputs.
std::string random_bytes(size_t n, uint32_t seed);
std::string text_bytes(size_t n, uint32_t seed);   // word soup with repeats

// Every regular file under `root`, relative path -> bytes.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& root);

}  // namespace lha_test

#define SKIP_WITHOUT(tool) \
    do { if (!lha_test::have_tool(tool)) GTEST_SKIP() << "peer tool " << (tool) << " is not installed"; } while (0)
