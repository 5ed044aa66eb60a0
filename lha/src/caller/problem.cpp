/*
 * Keeps one record for the process under a mutex. Code and text are first-come separately, so the
 * text may stem from another report than the code.
 */
#include "caller/problem.h"

#include <mutex>

namespace lha {
namespace {

std::mutex g_mu;
ProblemRecord g_record;

}  // namespace

void problem_begin()
{
    const std::lock_guard<std::mutex> lock(g_mu);
    g_record = ProblemRecord{};
}

void note_problem(Problem code, std::string_view file, int error)
{
    const std::lock_guard<std::mutex> lock(g_mu);
    if (g_record.code != Problem::None)
        return;
    g_record.code = code;
    g_record.file.assign(file);
    g_record.error = error;
}

void note_problem_text(std::string_view text)
{
    const std::lock_guard<std::mutex> lock(g_mu);
    if (g_record.text.empty())
        g_record.text.assign(text);
}

ProblemRecord last_problem()
{
    const std::lock_guard<std::mutex> lock(g_mu);
    ProblemRecord r = g_record;
    // Changes only the copy: a code noted later can still take its place in g_record.
    if (r.code == Problem::None && !r.text.empty())
        r.code = Problem::Other;
    return r;
}

}  // namespace lha
