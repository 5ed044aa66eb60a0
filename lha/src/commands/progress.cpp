/*
 * Passes the progress of the running command to a callback and carries its wish to stop back to
 * the working code. progress_begin() resets the counters, progress_total() announces the size,
 * progress_member() and progress_advance() report as the work goes on, and progress_finish()
 * closes at the full total. One State serves the whole process, so commands that report must run
 * one after the other; threads within a command share it through atomics and mutexes.
 */
#include "commands/progress.h"
#include "test_seams.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace lha {

namespace {

struct State {
    std::atomic<UnlhaProgressProc> proc{nullptr};
    void* user = nullptr;
    const char* command = "";
    std::atomic<uint64_t> done{0}, total{0};
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> next_due{0};   // steady clock, ns
    int64_t interval = int64_t{kProgressIntervalMs} * 1000000;
    std::mutex member_mu;
    std::string member;
    std::mutex call_mu;                 // one report at a time
};

State& state()
{
    static State s;
    return s;
}

int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Forced reports wait for their turn; others are skipped when too early or while another thread is
// reporting. A skipped one loses no bytes, because done is a running sum.
void report(State& s, bool force)
{
    const UnlhaProgressProc proc = s.proc.load(std::memory_order_relaxed);
    if (!proc || s.cancel.load())   // once asked to stop, the caller hears no more
        return;
    const int64_t now = now_ns();
    std::unique_lock<std::mutex> lk(s.call_mu, std::defer_lock);
    if (force || s.interval == 0) {   // 0: every report, in the order they come
        lk.lock();
    } else {
        // A report is due, and no other thread is in the middle of one.
        if (now < s.next_due.load(std::memory_order_relaxed) || !lk.try_lock())
            return;
        // Another thread may have reported and moved next_due between the first check and the
        // lock.
        if (now < s.next_due.load(std::memory_order_relaxed))
            return;
    }
    s.next_due.store(now + s.interval, std::memory_order_relaxed);
    // A copy, so that member_mu is free during the callback and other threads can go on naming
    // members.
    std::string member;
    {
        std::lock_guard<std::mutex> mk(s.member_mu);
        member = s.member;
    }
    UnlhaProgressInfo info{};
    info.command = s.command;
    info.member = member.c_str();
    info.total = s.total.load();
    // Capped at the total just read, so the callback does not see done above total.
    info.done = std::min(s.done.load(), info.total);
    if (proc(s.user, &info) != 0)
        s.cancel = true;
}

}  // namespace

void set_progress(UnlhaProgressProc proc, void* user)
{
    State& s = state();
    std::lock_guard<std::mutex> lk(s.call_mu);
    s.user = user;
    s.proc = proc;
}

void progress_begin(const char* command)
{
    State& s = state();
    s.command = command ? command : "";
    s.done = 0;
    s.total = 0;
    s.cancel = false;
    // Makes the first report due at once.
    s.next_due = 0;
    s.interval = int64_t{kProgressIntervalMs} * 1000000;
    if constexpr (seams::kOn)
        if (const int64_t ms = seams::progress_interval_ms(); ms >= 0)
            s.interval = ms * 1000000;
    std::lock_guard<std::mutex> mk(s.member_mu);
    s.member.clear();
}

void progress_total(uint64_t total)
{
    State& s = state();
    if (!s.proc.load(std::memory_order_relaxed))
        return;
    s.total = total;
    report(s, true);
}

bool progress_member(const std::string& member)
{
    State& s = state();
    if (!s.proc.load(std::memory_order_relaxed))
        return true;
    {
        std::lock_guard<std::mutex> mk(s.member_mu);
        s.member = member;
        std::replace(s.member.begin(), s.member.end(), '/', '\\');   // as the report shows names
    }
    report(s, false);
    return !s.cancel.load();
}

bool progress_advance(uint64_t bytes)
{
    State& s = state();
    if (!s.proc.load(std::memory_order_relaxed))
        return true;
    s.done.fetch_add(bytes, std::memory_order_relaxed);
    report(s, false);
    return !s.cancel.load();
}

bool progress_cancelled() { return state().cancel.load(); }

bool progress_enabled() { return state().proc.load(std::memory_order_relaxed) != nullptr; }

bool progress_finish()
{
    State& s = state();
    if (!s.proc.load(std::memory_order_relaxed))
        return true;
    // The last report shows the full total even when fewer bytes were counted; the callback can
    // still ask to stop in it.
    s.done = s.total.load();
    report(s, true);
    return !s.cancel.load();
}

}  // namespace lha
