#include "ProgressLine.h"

#include <QByteArray>

#include <algorithm>
#include <csignal>
#include <iterator>

#include <unistd.h>

namespace Headless {

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Ctrl+C, and what timeout, docker and CI runners send to cancel a job.
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kCaught)];

void OnInterrupt(int signal)
{
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);  // the first one names the exit code
    g_interrupted.store(true);
}

QString Bytes(qint64 n)
{
    if (n < 1024 * 1024)
        return QStringLiteral("%1 KiB").arg((n + 1023) / 1024);
    if (n < qint64{1024} * 1024 * 1024)
        return QStringLiteral("%1 MiB").arg(static_cast<double>(n) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 GiB").arg(static_cast<double>(n) / (1024.0 * 1024.0 * 1024.0), 0, 'f', 2);
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool enabled)
    : stream_(stream), active_(enabled && stream && ::isatty(::fileno(stream)) == 1)
{
}

ProgressLine::~ProgressLine() { Clear(); }

QString ProgressLine::Text(qint64 done, qint64 total, const QString& member)
{
    const int percent = total > 0 ? static_cast<int>(static_cast<double>(std::min(done, total)) * 100.0 / static_cast<double>(total)) : 0;
    QString text = QStringLiteral("%1% %2 / %3").arg(percent, 3).arg(Bytes(done), Bytes(total));
    if (!member.isEmpty())
        text += QStringLiteral("  ") + member;
    return text;
}

void ProgressLine::Show(qint64 done, qint64 total, const QString& member)
{
    if (!active_)
        return;
    // A name may hold control characters; they must not move the cursor.
    QString safe = member;
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    const QByteArray line = "\r" + Text(done, total, safe).toLocal8Bit() + "\033[K";
    std::lock_guard<std::mutex> lk(mu_);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream_);
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressLine::Clear()
{
    std::lock_guard<std::mutex> lk(mu_);
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

InterruptCatcher::InterruptCatcher()
{
    g_interrupted = false;
    g_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = &OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kCaught); ++i)
        ::sigaction(kCaught[i], &sa, &g_previous[i]);
}

InterruptCatcher::~InterruptCatcher()
{
    for (size_t i = 0; i < std::size(kCaught); ++i)
        ::sigaction(kCaught[i], &g_previous[i], nullptr);
}

const std::atomic<bool>& InterruptCatcher::flag() { return g_interrupted; }

int InterruptCatcher::signal() { return g_signal.load(); }

}  // namespace Headless
