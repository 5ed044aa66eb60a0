// The exported entry point. Nothing escapes it: every exception becomes a
// failure with a message, and the report is copied within the caller's size.
#include "lha/unlha32.h"

#include "commands/command.h"
#include "commands/progress.h"
#include "caller/problem.h"
#include "caller/durability.h"
#include "caller/time_limit.h"
#include "text/say.h"
#include "cache/cache_setting.h"

#include <exception>
#include <new>
#include <string>

static_assert(lha::kCancelled == UNLHA_RESULT_CANCELLED);

extern "C" __attribute__((visibility("default")))
int32_t Unlha(uintptr_t owner, const char* command, char* output, int32_t size)
{
    (void)owner;
    int rc = lha::kFailed;
    lha::problem_begin();
    try {
        lha::Report report;
        if (!command)
            report.error(lha::tr("no command given"));
        else {
            lha::progress_begin(command);
            rc = lha::run_command_line(command, report);
            // Only a failure becomes a cancel: work that was done stays done.
            if (rc != lha::kOk && lha::progress_cancelled())
                rc = lha::kCancelled;
        }
        lha::copy_report(report.text(), output, size);
    } catch (const std::bad_alloc&) {
        lha::note_problem_text(lha::tr("out of memory"));
        lha::copy_report(std::string(lha::tr("error:")) + " " + lha::tr("out of memory") + "\n", output, size);
        rc = lha::kFailed;
    } catch (const std::exception& e) {
        try {
            lha::copy_report(std::string(lha::tr("error:")) + " " + e.what() + "\n", output, size);
        } catch (...) {
        }
        rc = lha::kFailed;
    } catch (...) {
        lha::copy_report(std::string(lha::tr("error:")) + " " + lha::tr("internal failure") + "\n", output, size);
        rc = lha::kFailed;
    }
    return rc;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetProgress(UnlhaProgressProc proc, void* user)
{
    lha::set_progress(proc, user);
    return 0;
}

static_assert(static_cast<int>(lha::Problem::Other) == UNLHA_PROBLEM_OTHER);
static_assert(static_cast<int>(lha::Problem::NoStub) == UNLHA_PROBLEM_NO_STUB);
static_assert(static_cast<int>(lha::Problem::Write) == UNLHA_PROBLEM_WRITE);

extern "C" __attribute__((visibility("default")))
int32_t UnlhaGetProblem(UnlhaProblem* out)
{
    // Kept here so the pointers handed out live until the next command.
    static lha::ProblemRecord kept;
    if (!out)
        return UNLHA_PROBLEM_NONE;
    try {
        kept = lha::last_problem();
    } catch (...) {
        kept = lha::ProblemRecord{};
    }
    out->code = static_cast<int32_t>(kept.code);
    out->error = kept.error;
    out->file = kept.file.c_str();
    out->text = kept.text.c_str();
    return out->code;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetTimeLimit(int64_t latest)
{
    lha::set_time_limit(latest);
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetLanguage(const char* language)
{
    const auto chosen = lha::language_named(language);
    if (!chosen)
        return 1;
    lha::set_language(*chosen);
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetSync(int32_t on)
{
    lha::set_sync(on != 0);
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaSetCache(const char* folder, uint64_t max_bytes)
{
    try {
        lha::cache::set_cache(folder ? folder : "", max_bytes);
    } catch (...) {
        lha::cache::set_cache("", 0);
    }
    return 0;
}

extern "C" __attribute__((visibility("default")))
int32_t UnlhaGetCacheStatus(UnlhaCacheStatus* out)
{
    static std::string file;   // lives until the next call
    if (!out)
        return -1;
    *out = UnlhaCacheStatus{0, 0, 0, 0, 0, 0, ""};
    const auto folder = lha::cache::current_cache();
    if (!folder)
        return -1;
    try {
        const lha::cache::Counts c = folder->counts();
        file = c.file;
        *out = UnlhaCacheStatus{c.hits, c.misses, c.stored, c.rejected, c.evicted, c.error, file.c_str()};
    } catch (...) {
        return -1;
    }
    return 0;
}
