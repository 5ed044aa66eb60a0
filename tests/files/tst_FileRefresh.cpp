// Reading the rows' files off the window's thread, with a reader the test
// holds back: the window's thread keeps answering, chunks are filled in list
// order whatever order they were read in, facts find their rows after a sort,
// and a list emptied meanwhile gets none of the old reads. Every wait here is
// bounded.
#include "files/FileRefresh.h"
#include "files/FileRows.h"

#include <QSemaphore>
#include <QThread>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

namespace {

constexpr int Chunk = FileRefresh::ChunkRows;

// A reader that holds the read of one key until the test opens the gate;
// every file it reads is as large as the number in its name.
struct HeldReader {
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    QString held;

    FileRefresh::Reader Reader() const
    {
        return [gate = gate, held = held](const QString& key) {
            if (key == held)
                gate->tryAcquire(1, 10000);
            FileInfo::Facts facts;
            facts.exists = true;
            facts.size = key.mid(key.lastIndexOf(u'/') + 2).toLongLong();
            facts.created = facts.modified = 1700000000;
            facts.kind = QStringLiteral(".bin");
            return facts;
        };
    }
    void Open() const { gate->release(1); }
};

void AddRows(FileRows& rows, int count)
{
    std::vector<FileRows::Row> batch(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        batch[size_t(i)].SourcePath = QStringLiteral("/files/f%1").arg(i);
        batch[size_t(i)].Name = QStringLiteral("f%1").arg(i);
    }
    rows.Append(std::move(batch));
}

bool AllRead(const FileRows& rows)
{
    for (int i = 0; i < rows.Count(); ++i) {
        const FileRows::Row& row = rows.At(i);
        if (row.Size != row.Name.mid(1).toLongLong())
            return false;
    }
    return true;
}

}  // namespace

class tst_FileRefresh : public QObject {
    Q_OBJECT
private slots:
    void windowAnswersAndRowsFillInListOrder();
    void factsFindTheirRowsAfterASort();
    void emptiedListGetsNoOldReads();
    void finishFillsEverythingBeforeReturning();
    void goneWhileReadingWaitsForItsReaders();
};

void tst_FileRefresh::windowAnswersAndRowsFillInListOrder()
{
    FileRows rows;
    AddRows(rows, 3 * Chunk);
    HeldReader reader;
    reader.held = QStringLiteral("/files/f0");
    FileRefresh refresh(rows, reader.Reader());
    QList<int> filledFrom;
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex&) { filledFrom << from.row(); });
    QSignalSpy settled(&refresh, &FileRefresh::Settled);

    refresh.StartAll();
    QVERIFY(refresh.Busy());
    // The first chunk is held; the others are read meanwhile, yet none is
    // filled before it, and the window's thread goes on with its events.
    bool ticked = false;
    QTimer::singleShot(20, this, [&] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 5000);
    QTest::qWait(50);
    QVERIFY(filledFrom.isEmpty());
    QVERIFY(refresh.Busy());

    reader.Open();
    QVERIFY(settled.wait(10000));
    QCOMPARE(settled.size(), 1);
    QCOMPARE(filledFrom, (QList<int>{0, Chunk, 2 * Chunk}));
    QVERIFY(AllRead(rows));
    QVERIFY(!refresh.Busy());
}

void tst_FileRefresh::factsFindTheirRowsAfterASort()
{
    FileRows rows;
    AddRows(rows, 2 * Chunk + 7);
    HeldReader reader;
    reader.held = QStringLiteral("/files/f3");
    FileRefresh refresh(rows, reader.Reader());
    QSignalSpy settled(&refresh, &FileRefresh::Settled);
    refresh.StartAll();
    // Names sort "f0", "f1", "f10", ...: every row moves.
    QVERIFY(rows.Sort(FileRows::ColName, Qt::DescendingOrder));
    reader.Open();
    QVERIFY(settled.wait(10000));
    QVERIFY(AllRead(rows));
}

void tst_FileRefresh::emptiedListGetsNoOldReads()
{
    FileRows rows;
    AddRows(rows, Chunk + 1);
    HeldReader reader;
    reader.held = QStringLiteral("/files/f0");
    FileRefresh refresh(rows, reader.Reader());
    refresh.StartAll();
    // A load: the list emptied and filled anew with the same keys, not read.
    rows.Clear();
    QVERIFY(!refresh.Busy());
    AddRows(rows, Chunk + 1);
    reader.Open();
    refresh.Finish();
    QTest::qWait(20);
    for (int i = 0; i < rows.Count(); ++i)
        QCOMPARE(rows.At(i).IconIndex, 0);
}

void tst_FileRefresh::finishFillsEverythingBeforeReturning()
{
    FileRows rows;
    AddRows(rows, 3 * Chunk / 2);
    HeldReader reader;
    FileRefresh refresh(rows, reader.Reader());
    QSignalSpy settled(&refresh, &FileRefresh::Settled);
    QSignalSpy filled(&refresh, &FileRefresh::Filled);
    refresh.RefreshAllNow();
    QVERIFY(!refresh.Busy());
    QVERIFY(AllRead(rows));
    QCOMPARE(settled.size(), 1);
    QCOMPARE(filled.size(), 1);
    QCOMPARE(filled.front().front().toInt(), -1);  // no row was added
}

void tst_FileRefresh::goneWhileReadingWaitsForItsReaders()
{
    FileRows rows;
    AddRows(rows, 2 * Chunk);
    HeldReader reader;
    reader.held = QStringLiteral("/files/f1");
    auto refresh = std::make_unique<FileRefresh>(rows, reader.Reader());
    refresh->StartAll();
    // Closing the window mid-read: the read under way ends (here when the
    // reader lets go, from another thread), the rest are dropped, and
    // nothing reaches the rows afterwards.
    std::thread opener([&reader] {
        QThread::msleep(50);
        reader.Open();
    });
    refresh.reset();
    opener.join();
    QTest::qWait(50);
    for (int i = 0; i < rows.Count(); ++i)
        QCOMPARE(rows.At(i).IconIndex, 0);
}

QTEST_MAIN(tst_FileRefresh)
#include "tst_FileRefresh.moc"
