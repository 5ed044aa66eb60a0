// The freshness check over rows whose modified texts were filled by a
// refresh; the executable is a real file whose time the test sets.
#include "files/FileRowFormat.h"
#include "files/FileRows.h"
#include "files/Freshness.h"
#include "outside/FileInfo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime ExeTime(QDate(2024, 5, 6), QTime(10, 20, 30));

FileInfo::Facts Found(const QDateTime& modified)
{
    FileInfo::Facts facts;
    facts.exists = true;
    facts.folder = QStringLiteral("/");
    facts.kind = QStringLiteral("*text/plain");
    facts.created = facts.modified = modified.toSecsSinceEpoch();
    return facts;
}

struct Fixture {
    QTemporaryDir dir;
    FileRows rows;
    QLabel exeName, exeDate, info;
    Freshness::Panels panels{&exeName, &exeDate, &info};

    void MakeExe(const QDateTime& when = ExeTime)
    {
        QFile f(dir.filePath(QStringLiteral("setup.exe")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MZ");
        f.flush();  // a later flush would set the time to now
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // A row whose refresh found the file modified at that time, or found no
    // file for an invalid time.
    int Row(const QString& key, const QDateTime& modified)
    {
        const int at = rows.Add(key, key);
        rows.SetFacts(at, modified.isValid() ? Found(modified) : FileInfo::Facts{});
        return at;
    }
    // The mark of a check against an older executable, kept through a
    // refresh that found the file gone.
    int MarkedRow(const QString& key, const QDateTime& modified)
    {
        const int at = rows.Add(key, key);
        rows.SetFacts(at, Found(QDateTime(QDate(2030, 1, 1), QTime(0, 0))));
        rows.MarkNewer(FileRowFormat::Stamp(QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
        rows.SetFacts(at, modified.isValid() ? Found(modified) : FileInfo::Facts{});
        return at;
    }
    QString Mark(int row) const { return rows.Text(row, FileRows::ColNewer); }
    void Check(const QString& name = QStringLiteral("setup.exe"))
    {
        Freshness::CheckFreshness(rows, dir.path(), name, panels);
    }
};

}  // namespace

class tst_Freshness : public QObject {
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void noArchiveNameClearsOnlyTheNotice();
    void deletedExecutableKeepsOldDateAndMarks();
    void newBuildClearsMarks();
};

void tst_Freshness::marks_data()
{
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same second is not newer") << ExeTime.addMSecs(900) << false;
    QTest::newRow("one second later is newer") << ExeTime.addSecs(1) << true;
    QTest::newRow("earlier is not newer") << ExeTime.addSecs(-3600) << false;
    QTest::newRow("next year, earlier month") << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << true;
    QTest::newRow("missing file: empty text") << QDateTime() << false;
}

void tst_Freshness::marks()
{
    QFETCH(QDateTime, modified);
    QFETCH(bool, newer);
    Fixture f;
    f.MakeExe();
    const int row = f.MarkedRow(QStringLiteral("/a"), modified);
    QCOMPARE(f.Mark(row), QStringLiteral("*"));
    const int old = f.Row(QStringLiteral("/old"), ExeTime.addDays(-1));
    f.Check();
    QCOMPARE(f.exeName.text(), f.dir.filePath(QStringLiteral("setup.exe")));
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:30"));
    QCOMPARE(f.Mark(row), newer ? QStringLiteral("*") : QString());
    QCOMPARE(f.Mark(old), QString());
    QCOMPARE(f.info.text(), newer ? Freshness::NewerNotice() : QString());
}

void tst_Freshness::noArchiveNameClearsOnlyTheNotice()
{
    Fixture f;
    const int row = f.MarkedRow(QStringLiteral("/a"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    f.exeName.setText(QStringLiteral("before"));
    f.info.setText(Freshness::NewerNotice());
    f.Check(QString());
    QCOMPARE(f.info.text(), QString());
    QCOMPARE(f.exeName.text(), QStringLiteral("before"));
    QCOMPARE(f.Mark(row), QStringLiteral("*"));
}

void tst_Freshness::deletedExecutableKeepsOldDateAndMarks()
{
    Fixture f;
    f.MakeExe();
    const int row = f.Row(QStringLiteral("/a"), ExeTime.addSecs(60));
    f.Check();
    QCOMPARE(f.Mark(row), QStringLiteral("*"));
    QVERIFY(QFile::remove(f.dir.filePath(QStringLiteral("setup.exe"))));
    f.exeName.clear();
    f.Check();
    QCOMPARE(f.exeName.text(), f.dir.filePath(QStringLiteral("setup.exe")));
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:30"));
    QCOMPARE(f.Mark(row), QStringLiteral("*"));
    QCOMPARE(f.info.text(), QString());  // the notice is cleared first, always

    // A folder of that name is no executable either.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("setup.exe")));
    f.Check();
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:30"));
}

void tst_Freshness::newBuildClearsMarks()
{
    Fixture f;
    f.MakeExe();
    const int row = f.Row(QStringLiteral("/a"), ExeTime.addSecs(5));
    f.Check();
    QCOMPARE(f.info.text(), Freshness::NewerNotice());
    f.MakeExe(ExeTime.addSecs(10));
    f.Check();
    QCOMPARE(f.Mark(row), QString());
    QCOMPARE(f.info.text(), QString());
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:40"));
}

QTEST_MAIN(tst_Freshness)
#include "tst_Freshness.moc"
