// quorin-build's progress on a terminal: one line, redrawn in place, with
// the percentage, the bytes and the member; and Ctrl+C (and SIGTERM,
// SIGHUP), which ask the build to stop the safe way (the engine's cancel)
// instead of killing it.
#pragma once

#include <QString>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Headless {

class ProgressLine {
public:
    // Draws only when `enabled` and `stream` is a terminal.
    ProgressLine(std::FILE* stream, bool enabled);
    ~ProgressLine();  // clears the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool active() const { return active_; }
    // From the archiver's threads.
    void Show(qint64 done, qint64 total, const QString& member);
    void Clear();

    // The text of one line, without the redraw codes.
    static QString Text(qint64 done, qint64 total, const QString& member);

private:
    std::FILE* stream_;
    bool active_;
    bool drawn_ = false;
    std::mutex mu_;
};

// While one lives, SIGINT, SIGTERM and SIGHUP set flag() instead of ending
// the process, so the build stops the safe way and leaves nothing behind;
// the previous handlers come back at its end.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
    static const std::atomic<bool>& flag();
    // The first signal caught since the catcher was made; 0 for none.
    static int signal();
};

}  // namespace Headless
