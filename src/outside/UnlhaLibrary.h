// The archiver library, loaded on its first call rather than at start-up, so
// the program starts (and reports a missing library) without it.
#pragma once

#include "lha/unlha32.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class UnlhaLibrary {
public:
    // path: the library file; empty means FileLocator::FindFile("UNLHA32.DLL").
    explicit UnlhaLibrary(QString path = {});
    ~UnlhaLibrary();
    UnlhaLibrary(const UnlhaLibrary&) = delete;
    UnlhaLibrary& operator=(const UnlhaLibrary&) = delete;

    // Loads the library if that has not happened yet. False with a readable
    // reason when it cannot be loaded or has no Unlha entry point.
    bool Load(QString* error = nullptr);

    // What the library noted of a failed command (UnlhaGetProblem); code 0
    // when it noted nothing or has no such entry point.
    struct Problem {
        int32_t code = UNLHA_PROBLEM_NONE;
        int error = 0;     // errno
        QString file;      // as the command named it
        QString text;      // the library's own line (English)
    };
    struct Answer {
        int32_t result = -1;
        QByteArray text;  // the buffer up to its first NUL
        Problem problem;  // filled when result is not 0
    };
    // Runs one command with a buffer of bufferBytes bytes, filled with NUL
    // before the call; the library is told it may write bufferBytes - 1.
    // Safe to call from a worker thread; one call at a time.
    Answer Call(uintptr_t owner, const QByteArray& command, int bufferBytes);

    // The library's progress reports for one call. `member` is UTF-8.
    struct Progress {
        quint64 done = 0, total = 0;
        QByteArray member;
    };
    // Returns true to ask the library to stop. Called on the library's
    // threads, one call at a time.
    using ProgressSink = std::function<bool(const Progress&)>;
    // As Call, with `sink` told the progress while the command runs; a
    // library without the progress entry point runs the command as Call.
    Answer Call(uintptr_t owner, const QByteArray& command, int bufferBytes, const ProgressSink& sink);
    // After Load: the library reports progress (and can be stopped).
    bool HasProgress() const { return setProgress_ != nullptr; }
    // After Load: the commands that follow store no file time later than
    // `latest` (seconds since 1970 UTC; negative: no limit). False when the
    // library cannot do that.
    bool SetTimeLimit(qint64 latest);
    // After Load: the commands that follow keep and reuse compressed
    // members in `folder` (at most `maxBytes` of them; 0: the library's
    // default); an empty folder switches that off. False when the library
    // has no member cache.
    bool SetCache(const QString& folder, quint64 maxBytes);
    // After Load: whether the commands that follow wait for the disk (the
    // default); false when the library cannot be told.
    bool SetSync(bool on);
    // What the cache did since SetCache; false (and zeros) when it is off
    // or the library has none.
    struct CacheStatus {
        quint64 hits = 0, misses = 0, stored = 0, rejected = 0, evicted = 0;
        int error = 0;   // errno of the first write the folder refused
        QString file;    // what it was writing then
    };
    bool GetCacheStatus(CacheStatus* status);
    // The result of a command its progress sink stopped.
    static constexpr int32_t CancelledResult = UNLHA_RESULT_CANCELLED;

private:
    QString path_;
    void* handle_ = nullptr;
    decltype(&Unlha) entry_ = nullptr;
    decltype(&UnlhaSetProgress) setProgress_ = nullptr;  // when the library has it
    decltype(&UnlhaGetProblem) getProblem_ = nullptr;    // likewise
    decltype(&UnlhaSetTimeLimit) setTimeLimit_ = nullptr;  // likewise
    decltype(&UnlhaSetCache) setCache_ = nullptr;          // likewise
    decltype(&UnlhaSetSync) setSync_ = nullptr;
    decltype(&UnlhaGetCacheStatus) getCacheStatus_ = nullptr;
};
