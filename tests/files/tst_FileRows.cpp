// The rows behind the file list: each key once in its first place, removals
// that keep order and the key index, stable sorts that say whether a row
// moved and take the view's selection along, what a refresh fills and keeps.
#include "files/FileRows.h"
#include "outside/FileInfo.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList Keys(const FileRows& rows)
{
    QStringList keys;
    for (int i = 0; i < rows.Count(); ++i)
        keys << rows.At(i).SourcePath;
    return keys;
}

// The index gives every row's own position and nothing for other keys.
bool IndexHolds(const FileRows& rows, const QStringList& absent = {})
{
    for (int i = 0; i < rows.Count(); ++i) {
        // A key listed twice would fail here too: Find can give only one position, and the other
        // row would not match it.
        if (rows.Find(rows.At(i).SourcePath) != i)
            return false;
    }
    for (const QString& key : absent) {
        if (rows.Find(key) != -1)
            return false;
    }
    return true;
}

std::vector<FileRows::Row> Batch(const QStringList& keys)
{
    std::vector<FileRows::Row> batch;
    for (const QString& key : keys) {
        FileRows::Row row;
        row.SourcePath = key;
        // The name is the part after the last slash: "/data/3/file10.bin" gives "file10.bin". The
        // remaining fields keep their defaults, as in a row whose file has not been read.
        row.Name = key.section(u'/', -1);
        batch.push_back(row);
    }
    return batch;
}

// The facts of a file that exists. The folder is left unset, yet the refresh test expects "/src"
// and "/src/sub", which are the directories in the rows' keys. Created and modified are the same
// second, so one expected text serves.
FileInfo::Facts Found(qint64 size, const QString& kind = QStringLiteral(".txt"))
{
    FileInfo::Facts facts;
    facts.exists = true;
    facts.size = size;
    facts.created = facts.modified = 1700000000;
    facts.kind = kind;
    return facts;
}

}  // namespace

class tst_FileRows : public QObject {
    Q_OBJECT
private slots:
    void appendKeepsEachKeyOnceInItsFirstPlace_data();
    void appendKeepsEachKeyOnceInItsFirstPlace();
    void manyKeysAreAllFound();
    void removeKeepsTheOrderAndTheIndex_data();
    void removeKeepsTheOrderAndTheIndex();
    void sortIsStableAndSaysWhetherRowsMoved_data();
    void sortIsStableAndSaysWhetherRowsMoved();
    void selectionFollowsTheSortedRows();
    void refreshFillsAndAMissingFileKeepsItsOwnFields();
};

void tst_FileRows::appendKeepsEachKeyOnceInItsFirstPlace_data()
{
    QTest::addColumn<QList<QStringList>>("batches");
    QTest::addColumn<QStringList>("keys");
    // What the last Append returned: one position for each key handed in, repeats included, not
    // one for each row added.
    QTest::addColumn<QList<int>>("lastPositions");
    QTest::newRow("new keys in order") << QList<QStringList>{{"/a", "/b"}} << QStringList{"/a", "/b"} << QList<int>{0, 1};
    // The second "/a" answers 0 and the second "/b" answers 1, where they first landed, while "/c"
    // becomes row 2. Five keys in, five positions out, three rows.
    QTest::newRow("a key twice in one batch")
        << QList<QStringList>{{"/a", "/b", "/a", "/c", "/b"}} << QStringList{"/a", "/b", "/c"} << QList<int>{0, 1, 0, 2, 1};
    // "/c" is new and goes to the end as row 2; "/a" stays at 0 and is not moved behind it.
    QTest::newRow("a listed key again")
        << QList<QStringList>{{"/a", "/b"}, {"/c", "/a"}} << QStringList{"/a", "/b", "/c"} << QList<int>{2, 0};
    QTest::newRow("only listed keys") << QList<QStringList>{{"/a"}, {"/a", "/a"}} << QStringList{"/a"} << QList<int>{0, 0};
    // Keys compare exactly: paths that differ in case are two files here.
    QTest::newRow("case differs") << QList<QStringList>{{"/A", "/a"}} << QStringList{"/A", "/a"} << QList<int>{0, 1};
}

void tst_FileRows::appendKeepsEachKeyOnceInItsFirstPlace()
{
    QFETCH(QList<QStringList>, batches);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, lastPositions);
    FileRows rows;
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QList<int> positions;
    // Overwritten for each batch, so only the last batch's positions are compared.
    for (const QStringList& batch : batches)
        positions = rows.Append(Batch(batch));
    QCOMPARE(Keys(rows), keys);
    QCOMPARE(positions, lastPositions);
    QVERIFY(IndexHolds(rows, {"/none"}));
    // One insertion per batch that added anything.
    QVERIFY(inserted.size() <= batches.size());
    // Views ask rowCount, while Keys walks by Count; the two have to agree.
    QCOMPARE(rows.rowCount(), int(keys.size()));
}

// The index grows as keys come, also one at a time, and keeps finding them.
void tst_FileRows::manyKeysAreAllFound()
{
    FileRows rows;
    QStringList keys;
    // The folder is the number modulo 7, so names are spread over seven folders and each key is
    // still unique.
    for (int i = 0; i < 3000; ++i)
        keys << QStringLiteral("/data/%1/file%2.bin").arg(i % 7).arg(i);
    rows.Append(Batch(keys.mid(0, 1000)));
    // Single additions after a large batch, then another batch: both ways of adding have to keep
    // the same index up to date.
    for (int i = 1000; i < 1500; ++i)
        rows.Add(keys[i], QString());
    // 1500 new keys and the first ten again. The ten must add nothing, so the list ends with
    // exactly the 3000 keys in their first order.
    rows.Append(Batch(keys.mid(1500) + keys.mid(0, 10)));
    QCOMPARE(Keys(rows), keys);
    // The first key is past the last number. The second has a listed file name in the wrong
    // folder, since 1 % 7 puts file1 under /data/1, so a match on the name alone would be caught.
    QVERIFY(IndexHolds(rows, {"/data/0/file3000.bin", "/data/0/file1.bin"}));
}

void tst_FileRows::removeKeepsTheOrderAndTheIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<int>("removals");  // rowsRemoved signals; 0: one reset
    QTest::newRow("one run") << 10 << QList<int>{3, 4, 5} << 1;
    // Sorted, the positions are 0, then 4 and 5, then 9: three runs of neighbours, hence three
    // signals for four rows.
    QTest::newRow("three runs, given unsorted") << 10 << QList<int>{9, 0, 4, 5} << 3;
    // Only position 2 is left once the repeat, -1 and 7 are dropped, so one row goes with one
    // signal.
    QTest::newRow("repeats and positions outside the list") << 5 << QList<int>{2, 2, -1, 7} << 1;
    QList<int> everyOther;
    for (int i = 0; i < 200; i += 2)
        everyOther << i;
    // Every second of 200 rows makes a hundred runs of one row. The model is expected to answer
    // with a single reset instead of a hundred removals.
    QTest::newRow("scattered: one pass") << 200 << everyOther << 0;
    QTest::newRow("all") << 4 << QList<int>{0, 1, 2, 3} << 1;
    QTest::newRow("none") << 4 << QList<int>{} << 0;
}

void tst_FileRows::removeKeepsTheOrderAndTheIndex()
{
    QFETCH(int, count);
    QFETCH(QList<int>, removed);
    QFETCH(int, removals);
    FileRows rows;
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("/r%1").arg(i);
    rows.Append(Batch(keys));
    QStringList kept;
    QStringList gone;
    // The expected lists are built by asking about each real position, so repeats and positions
    // outside the list drop out by themselves.
    for (int i = 0; i < count; ++i)
        (removed.contains(i) ? gone : kept) << keys[i];
    // The spies start after the rows are in, so they count only what Remove emits.
    QSignalSpy removedSignals(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);

    // The result counts rows taken out, not positions passed: {2, 2, -1, 7} gives 1.
    QCOMPARE(rows.Remove(removed), int(gone.size()));
    QCOMPARE(Keys(rows), kept);
    QVERIFY(IndexHolds(rows, gone));
    QCOMPARE(removedSignals.size(), removals);
    // Zero removals stands for two cases: rows went in one reset, or nothing was removed and the
    // views must hear nothing at all.
    QCOMPARE(resets.size(), removals == 0 && !gone.isEmpty() ? 1 : 0);
}

void tst_FileRows::sortIsStableAndSaysWhetherRowsMoved_data()
{
    QTest::addColumn<QStringList>("rows");  // "name|size", size -1 for a missing file
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("moved");
    const QStringList sizes{"b|5", "a|5", "c|1", "d|-1"};
    // b and a tie at 5 and stay in the order they were added, although a comes first by name. The
    // missing file sorts below every size, also below an empty file's 0.
    QTest::newRow("sizes up: equal ones keep their order, missing first")
        << sizes << int(FileRows::ColSize) << int(Qt::AscendingOrder) << QStringList{"d", "c", "b", "a"} << true;
    // Turning an ascending result round would give a before b. Expecting b first means that
    // descending order has to compare the other way and still leave ties alone.
    QTest::newRow("sizes down: equal ones still keep theirs")
        << QStringList{"c|1", "b|5", "d|-1", "a|5"} << int(FileRows::ColSize) << int(Qt::DescendingOrder) << QStringList{"b", "a", "c", "d"} << true;
    // False means that no row changed place, not that the sort failed.
    QTest::newRow("already in order") << QStringList{"a|1", "b|2"} << int(FileRows::ColName) << int(Qt::AscendingOrder)
                                      << QStringList{"a", "b"} << false;
    // Reversed ties would come out as z, y, x and count as moved.
    QTest::newRow("all equal, down") << QStringList{"x|3", "y|3", "z|3"} << int(FileRows::ColSize)
                                     << int(Qt::DescendingOrder) << QStringList{"x", "y", "z"} << false;
    // Code units, as the text compares: capitals before small letters,
    // kana after both.
    QTest::newRow("names by code unit") << QStringList{"b|1", "あ|1", "B|1", "a|1"} << int(FileRows::ColName)
                                        << int(Qt::AscendingOrder) << QStringList{"B", "a", "b", "あ"} << true;
    // A sort by name would swap these two; a column number outside the list's own has to leave
    // them and report no move.
    QTest::newRow("not a column") << QStringList{"b|1", "a|1"} << 8 << int(Qt::AscendingOrder) << QStringList{"b", "a"}
                                  << false;
}

void tst_FileRows::sortIsStableAndSaysWhetherRowsMoved()
{
    QFETCH(QStringList, rows);
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, names);
    QFETCH(bool, moved);
    FileRows model;
    for (const QString& r : rows) {
        const QStringList parts = r.split(u'|');
        const int at = model.Add(u'/' + parts[0], parts[0]);
        const qint64 size = parts[1].toLongLong();
        // Default facts stand for a file that was not found; any size from 0 up is a file that
        // exists.
        model.SetFacts(at, size < 0 ? FileInfo::Facts{} : Found(size));
    }
    QCOMPARE(model.Sort(column, Qt::SortOrder(order)), moved);
    QStringList after;
    for (int i = 0; i < model.Count(); ++i)
        after << model.At(i).Name;
    QCOMPARE(after, names);
    // Sorting changes the position of keys, so the index has to be right again by the time Sort
    // returns.
    QVERIFY(IndexHolds(model));
}

// The view's selection and current row stay on the same files.
void tst_FileRows::selectionFollowsTheSortedRows()
{
    FileRows rows;
    for (const char* name : {"d", "b", "a", "c"})
        rows.Add(u'/' + QString(name), name);
    // The selection model has to exist before the sort: it keeps persistent indexes into the rows,
    // and those follow only if the model moves them while it reorders.
    QItemSelectionModel selection(&rows);
    selection.select(rows.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(rows.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row to b without touching the selection, so the two can be
    // checked apart.
    selection.setCurrentIndex(rows.index(1, 0), QItemSelectionModel::NoUpdate);
    QVERIFY(rows.Sort(FileRows::ColName, Qt::AscendingOrder));
    QStringList selected;
    for (int i = 0; i < rows.Count(); ++i) {
        if (selection.isRowSelected(i, {}))
            selected << rows.At(i).Name;
    }
    // Sorted, the rows are a, b, c, d. The selected d and a are now rows 3 and 0, and walking from
    // the top gives "a" first.
    QCOMPARE(selected, (QStringList{"a", "d"}));
    QCOMPARE(rows.At(selection.currentIndex().row()).Name, QStringLiteral("b"));
}

void tst_FileRows::refreshFillsAndAMissingFileKeepsItsOwnFields()
{
    FileRows rows;
    // The shown name differs from the file name in the key, so a refresh that took the name from
    // the path would be noticed.
    const int a = rows.Add(QStringLiteral("/src/a.txt"), QStringLiteral("Shown.txt"));
    const int b = rows.Add(QStringLiteral("/src/sub/b.txt"), QStringLiteral("b.txt"));
    rows.SetExtractPath(a, QStringLiteral("Doc"));
    // Positions and facts go in pairs by their place in the two lists: a gets 1234567 bytes, b
    // gets 0.
    rows.SetFacts({a, b}, {Found(1234567), Found(0)});
    QCOMPARE(rows.Text(a, FileRows::ColFolder), QStringLiteral("/src"));
    QCOMPARE(rows.Text(b, FileRows::ColFolder), QStringLiteral("/src/sub"));
    QCOMPARE(rows.Text(a, FileRows::ColSize), QStringLiteral("   1,234,567"));
    QCOMPARE(rows.Text(b, FileRows::ColSize), QStringLiteral("           0"));
    QCOMPARE(rows.Text(a, FileRows::ColModified), FileRowFormat::StampText(FileRowFormat::Stamp(
                                                      QDateTime::fromSecsSinceEpoch(1700000000))));
    // One kind: one type name and one picture for both.
    QCOMPARE(rows.At(a).Kind, rows.At(b).Kind);
    QCOMPARE(rows.At(a).IconIndex, rows.At(b).IconIndex);
    // Rows that no read has reached have icon 0 in the refresh tests; a found file's picture has
    // to be a different one.
    QVERIFY(rows.At(a).IconIndex >= 2);
    // Both files have a date above 0, so both rows get the star that the lines below look for.
    QVERIFY(rows.MarkNewer(0));

    // From here on the file is gone. What was read from disk is emptied, the folder too although
    // the key still holds it; the name, the extraction path and the star belong to the row and
    // stay.
    rows.SetFacts(a, FileInfo::Facts{});
    QCOMPARE(rows.At(a).IconIndex, FileRows::MissingIcon);
    for (int column : {FileRows::ColFolder, FileRows::ColSize, FileRows::ColType, FileRows::ColCreated,
                       FileRows::ColModified})
        QCOMPARE(rows.Text(a, column), QString());
    QCOMPARE(rows.Text(a, FileRows::ColName), QStringLiteral("Shown.txt"));
    // Filling in facts does not touch the star; it changes only when MarkNewer runs.
    QCOMPARE(rows.Text(a, FileRows::ColNewer), QStringLiteral("*"));
    QCOMPARE(rows.Text(a, FileRows::ColExtractPath), QStringLiteral("Doc"));
    // The check that follows takes the mark away: no date, nothing newer.
    QVERIFY(rows.MarkNewer(0));
    QCOMPARE(rows.Text(a, FileRows::ColNewer), QString());
    QCOMPARE(rows.Text(b, FileRows::ColNewer), QStringLiteral("*"));
}

QTEST_MAIN(tst_FileRows)
#include "tst_FileRows.moc"
