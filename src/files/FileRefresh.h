// Filling the rows' display columns and pictures from the files on disk.
//
// Reading a hundred thousand files takes a while, longer on a network
// share, so it runs off the window's thread: the positions asked for are cut
// into chunks, several threads read chunks at once, and the window's thread
// takes each chunk's facts in the order the chunks were asked for, so the
// rows fill in list order and the window answers the user meanwhile.
//
// Positions name rows only while the list's order is unchanged; a chunk
// that comes back after a sort or a removal finds its rows by key, and
// passes over rows that are gone. Emptying the list throws away every read
// under way.
#pragma once

#include "outside/FileInfo.h"

#include <QList>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

class FileRows;

class FileRefresh : public QObject {
    Q_OBJECT
public:
    // How one file is read; any thread. Tests hand in a reader of their own.
    using Reader = std::function<FileInfo::Facts(const QString& path)>;

    explicit FileRefresh(FileRows& rows, Reader read = &FileInfo::Gather, QObject* parent = nullptr);
    ~FileRefresh() override;

    // Starts reading the rows at these positions. firstAdded: the first of
    // the rows a drop or the file dialog just appended, -1 for none; in
    // sorted mode those take their sorted place once they are read.
    void Start(const QList<int>& positions, int firstAdded = -1);
    void StartAll();
    // Whether some rows are still being read.
    bool Busy() const { return next_ != submitted_; }
    // Waits for every read under way and fills its rows; the window's
    // thread is held meanwhile.
    void Finish();
    // Reads every row and fills it before returning.
    void RefreshAllNow();

    static constexpr int ChunkRows = 512;

signals:
    // The rows of one Start are filled. firstAdded: where the first of its
    // added rows is now, -1 when it added none.
    void Filled(int firstAdded);
    // Every Start so far is filled.
    void Settled();

private:
    struct Chunk;
    struct Shared;
    void Collect();
    void Apply(Chunk& chunk);
    void DropAll();

    FileRows& rows_;
    Reader read_;
    std::shared_ptr<Shared> shared_;
    QThreadPool pool_;
    quint64 submitted_ = 0;  // chunks handed out
    quint64 next_ = 0;       // the chunk to fill next
    qsizetype readSinceTrim_ = 0;
    static constexpr qsizetype TrimAfterRows = 10000;
};
