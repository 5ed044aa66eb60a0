// Running quorin-lha as a separate process, for tests of what happens
// between processes: two writers at once, a writer killed midway.
#pragma once

#include "support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace lha_test {

// The command-line program built beside the tests; empty when it is not.
// `switches`: its test build, which reads the test switches
// (lha/src/test_seams.h) such as QUORIN_NAMED_TEMP.
inline fs::path lha_tool(bool switches = false)
{
    const char* bin = std::getenv("QUORIN_TEST_BIN");
    const fs::path p = bin ? fs::path(bin) / (switches ? "quorin-lha-testing" : "quorin-lha") : fs::path();
    return !p.empty() && fs::exists(p) ? p : fs::path();
}

#define SKIP_WITHOUT_LHA_TOOL()                                                                        \
    do {                                                                                               \
        if (lha_test::lha_tool().empty())                                                              \
            GTEST_SKIP() << "quorin-lha is not built beside the tests (QUORIN_TEST_BIN)";              \
    } while (0)

// Starts quorin-lha with `args`, its output into `log` (or discarded), and
// `env` ("NAME=value") added to the environment; with `env`, its test build.
// Returns the pid, or -1.
inline pid_t spawn_lha(const std::vector<std::string>& args, const fs::path& log = {},
                       const std::vector<std::string>& env = {})
{
    const std::string tool = lha_tool(!env.empty()).string();
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = log.empty() ? std::string("/dev/null") : log.string();
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The exit code, or 128 + the signal that ended it.
inline int wait_for(pid_t pid)
{
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace lha_test
