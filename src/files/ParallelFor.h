// Runs f(i) for every i below n on several threads at once and returns when
// all are done: for work of many independent small steps that the caller
// needs finished before it goes on (looking at a hundred thousand dropped
// paths). f must be safe to run on any thread.
#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

template <typename F>
void ParallelFor(qsizetype n, F f)
{
    constexpr qsizetype Step = 256;
    const int threads = int(std::min<qsizetype>(qBound(1, QThread::idealThreadCount(), 16), (n + Step - 1) / Step));
    if (threads <= 1) {
        for (qsizetype i = 0; i < n; ++i)
            f(i);
        return;
    }
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype from; (from = next.fetch_add(Step)) < n;) {
            for (qsizetype i = from, to = std::min(n, from + Step); i < to; ++i)
                f(i);
        }
    };
    QThreadPool pool;
    pool.setMaxThreadCount(threads - 1);
    for (int t = 1; t < threads; ++t)
        pool.start(work);
    work();  // this thread takes its share too
    pool.waitForDone();
}
