#include "UnlhaLibrary.h"

#include "FileLocator.h"
#include "UiLanguage.h"

#include <QFile>

#include <dlfcn.h>

namespace {

int32_t Forward(void* user, const UnlhaProgressInfo* info)
{
    const auto& sink = *static_cast<const UnlhaLibrary::ProgressSink*>(user);
    UnlhaLibrary::Progress p;
    p.done = info->done;
    p.total = info->total;
    p.member = info->member ? QByteArray(info->member) : QByteArray();
    return sink(p) ? 1 : 0;
}

}  // namespace

UnlhaLibrary::UnlhaLibrary(QString path) : path_(std::move(path)) {}

UnlhaLibrary::~UnlhaLibrary()
{
    if (handle_)
        dlclose(handle_);
}

bool UnlhaLibrary::Load(QString* error)
{
    if (entry_)
        return true;
    if (path_.isEmpty())
        path_ = FileLocator::FindFile(QStringLiteral("UNLHA32.DLL"));
    if (path_.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 was not found").arg(FileLocator::PlatformName(QStringLiteral("UNLHA32.DLL")));
        return false;
    }
    handle_ = dlopen(path_.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    entry_ = reinterpret_cast<decltype(&Unlha)>(dlsym(handle_, "Unlha"));
    if (!entry_) {
        if (error)
            *error = QStringLiteral("%1 has no entry point Unlha").arg(path_);
        dlclose(handle_);
        handle_ = nullptr;
        return false;
    }
    // Optional: an older library without it still builds, without progress.
    setProgress_ = reinterpret_cast<decltype(&UnlhaSetProgress)>(dlsym(handle_, "UnlhaSetProgress"));
    getProblem_ = reinterpret_cast<decltype(&UnlhaGetProblem)>(dlsym(handle_, "UnlhaGetProblem"));
    setTimeLimit_ = reinterpret_cast<decltype(&UnlhaSetTimeLimit)>(dlsym(handle_, "UnlhaSetTimeLimit"));
    // Optional too: an older library reports in English whatever we speak.
    if (auto setLanguage = reinterpret_cast<decltype(&UnlhaSetLanguage)>(dlsym(handle_, "UnlhaSetLanguage")))
        setLanguage(UiLanguage::Code(UiLanguage::Current()).toLatin1().constData());
    setCache_ = reinterpret_cast<decltype(&UnlhaSetCache)>(dlsym(handle_, "UnlhaSetCache"));
    setSync_ = reinterpret_cast<decltype(&UnlhaSetSync)>(dlsym(handle_, "UnlhaSetSync"));
    getCacheStatus_ = reinterpret_cast<decltype(&UnlhaGetCacheStatus)>(dlsym(handle_, "UnlhaGetCacheStatus"));
    return true;
}

UnlhaLibrary::Answer UnlhaLibrary::Call(uintptr_t owner, const QByteArray& command, int bufferBytes,
                                        const ProgressSink& sink)
{
    if (!sink || !Load() || !setProgress_)
        return Call(owner, command, bufferBytes);
    setProgress_(&Forward, const_cast<ProgressSink*>(&sink));
    Answer answer = Call(owner, command, bufferBytes);
    setProgress_(nullptr, nullptr);
    return answer;
}

bool UnlhaLibrary::SetTimeLimit(qint64 latest)
{
    if (!Load() || !setTimeLimit_)
        return false;
    setTimeLimit_(latest);
    return true;
}

bool UnlhaLibrary::SetCache(const QString& folder, quint64 maxBytes)
{
    if (!Load() || !setCache_)
        return false;
    setCache_(folder.isEmpty() ? nullptr : QFile::encodeName(folder).constData(), maxBytes);
    return true;
}

bool UnlhaLibrary::SetSync(bool on)
{
    if (!Load() || !setSync_)
        return false;
    setSync_(on ? 1 : 0);
    return true;
}

bool UnlhaLibrary::GetCacheStatus(CacheStatus* status)
{
    *status = CacheStatus{};
    UnlhaCacheStatus s{0, 0, 0, 0, 0, 0, nullptr};
    if (!Load() || !getCacheStatus_ || getCacheStatus_(&s) != 0)
        return false;
    status->hits = s.hits;
    status->misses = s.misses;
    status->stored = s.stored;
    status->rejected = s.rejected;
    status->evicted = s.evicted;
    status->error = s.error;
    status->file = s.file ? QFile::decodeName(s.file) : QString();
    return true;
}

UnlhaLibrary::Answer UnlhaLibrary::Call(uintptr_t owner, const QByteArray& command, int bufferBytes)
{
    Answer answer;
    if (!Load() || bufferBytes < 1)
        return answer;
    QByteArray buffer(bufferBytes, '\0');
    answer.result = entry_(owner, command.constData(), buffer.data(), bufferBytes - 1);
    // Whatever the library did, the text ends at the first NUL or at the
    // last byte it was allowed to write.
    const qsizetype end = buffer.indexOf('\0');
    answer.text = buffer.left(end < 0 ? bufferBytes - 1 : end);
    if (answer.result != 0 && getProblem_) {
        UnlhaProblem p{UNLHA_PROBLEM_NONE, 0, nullptr, nullptr};
        getProblem_(&p);
        answer.problem.code = p.code;
        answer.problem.error = p.error;
        // The file as it went into the command line, in the locale's encoding.
        answer.problem.file = p.file ? QFile::decodeName(p.file) : QString();
        answer.problem.text = p.text ? QString::fromLocal8Bit(p.text) : QString();
    }
    return answer;
}
