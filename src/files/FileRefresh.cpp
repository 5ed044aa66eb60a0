#include "FileRefresh.h"

#include "FileRows.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <map>
#include <utility>
#include <vector>

struct FileRefresh::Chunk {
    quint64 seq = 0;         // in the order asked for
    quint64 orderCount = 0;  // the list's order count the positions hold under
    QList<int> positions;
    QStringList keys;
    std::vector<FileInfo::Facts> facts;
    // The last chunk of its Start carries the Start's own business.
    bool lastOfStart = false;
    QString firstAdded;  // key of the Start's first added row, if any
};

// What the reading threads and the window's thread share.
struct FileRefresh::Shared {
    QMutex lock;
    std::map<quint64, std::shared_ptr<Chunk>> read;  // by seq
    // Chunks below this are thrown away; a thread reading one stops early.
    std::atomic<quint64> dropBelow{0};
};

FileRefresh::FileRefresh(FileRows& rows, Reader read, QObject* parent)
    : QObject(parent), rows_(rows), read_(std::move(read)), shared_(std::make_shared<Shared>())
{
    pool_.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 16));
    pool_.setExpiryTimeout(2000);
    connect(&rows_, &FileRows::Cleared, this, [this] { DropAll(); });
}

FileRefresh::~FileRefresh()
{
    shared_->dropBelow = submitted_;
    pool_.clear();
    pool_.waitForDone();
}

void FileRefresh::StartAll()
{
    QList<int> all(rows_.Count());
    for (int i = 0; i < rows_.Count(); ++i)
        all[i] = i;
    Start(all);
}

void FileRefresh::Start(const QList<int>& positions, int firstAdded)
{
    if (positions.isEmpty())
        return;
    for (qsizetype from = 0; from < positions.size(); from += ChunkRows) {
        auto chunk = std::make_shared<Chunk>();
        chunk->seq = submitted_++;
        chunk->orderCount = rows_.OrderCount();
        chunk->positions = positions.mid(from, ChunkRows);
        chunk->keys.reserve(chunk->positions.size());
        for (int p : std::as_const(chunk->positions))
            chunk->keys.append(rows_.At(p).SourcePath);
        // Made here, so the reading threads allocate next to nothing and
        // their memory is not kept by the allocator for them after a read.
        chunk->facts.resize(size_t(chunk->keys.size()));
        if (from + ChunkRows >= positions.size()) {
            chunk->lastOfStart = true;
            if (firstAdded >= 0)
                chunk->firstAdded = rows_.At(firstAdded).SourcePath;
        }
        // The task hands its chunk back through the shared map; the refresh
        // may be gone by then, the map is not.
        pool_.start([shared = shared_, read = read_, receiver = this, mine = std::move(chunk)] {
            for (qsizetype i = 0; i < mine->keys.size(); ++i) {
                if (mine->seq < shared->dropBelow)
                    return;
                mine->facts[size_t(i)] = read(mine->keys[i]);
            }
            {
                const QMutexLocker hold(&shared->lock);
                shared->read.emplace(mine->seq, mine);
            }
            // Gone with its receiver if that is destroyed first.
            QMetaObject::invokeMethod(receiver, &FileRefresh::Collect, Qt::QueuedConnection);
        });
    }
}

void FileRefresh::Collect()
{
    const bool wasBusy = Busy();
    for (;;) {
        std::shared_ptr<Chunk> chunk;
        {
            const QMutexLocker hold(&shared_->lock);
            // Chunks that were thrown away while being read.
            while (!shared_->read.empty() && shared_->read.begin()->first < next_)
                shared_->read.erase(shared_->read.begin());
            const auto found = shared_->read.find(next_);
            if (found == shared_->read.end())
                break;
            chunk = std::move(found->second);
            shared_->read.erase(found);
        }
        ++next_;
        Apply(*chunk);
    }
    if (!wasBusy || Busy())
        return;
    if (readSinceTrim_ >= TrimAfterRows) {
        readSinceTrim_ = 0;
        // What filled a long list (the pack list's text, the document read
        // from it, a drop's paths) is freed by now, but the C library keeps
        // freed pages resident until asked to give them back.
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    emit Settled();
}

void FileRefresh::Apply(Chunk& chunk)
{
    if (chunk.orderCount != rows_.OrderCount()) {
        for (qsizetype i = 0; i < chunk.keys.size(); ++i)
            chunk.positions[i] = rows_.Find(chunk.keys[i]);
    }
    rows_.SetFacts(chunk.positions, chunk.facts);
    readSinceTrim_ += chunk.keys.size();
    if (!chunk.lastOfStart)
        return;
    if (chunk.firstAdded.isEmpty()) {
        emit Filled(-1);
        return;
    }
    rows_.SortAgain();
    emit Filled(rows_.Find(chunk.firstAdded));
}

void FileRefresh::Finish()
{
    pool_.waitForDone();
    Collect();
}

void FileRefresh::RefreshAllNow()
{
    StartAll();
    Finish();
}

void FileRefresh::DropAll()
{
    shared_->dropBelow = submitted_;
    pool_.clear();
    next_ = submitted_;
    const QMutexLocker hold(&shared_->lock);
    shared_->read.clear();
}
