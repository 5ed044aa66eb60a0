// The freshness check over rows whose modified texts were filled by a
// refresh; the executable is a real file whose time the test sets.
#include "files/FileRowFormat.h"
#include "files/FileRows.h"
#include "files/Freshness.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

const QDateTime ExeTime(QDate(2024, 5, 6), QTime(10, 20, 30));

struct Fixture {
    QTemporaryDir dir;
    QTreeWidget list;
    QLabel exeName, exeDate, info;
    Freshness::Panels panels{&exeName, &exeDate, &info};

    Fixture() { list.setColumnCount(FileRows::ColumnCount); }

    void MakeExe(const QDateTime& when = ExeTime)
    {
        QFile f(dir.filePath(QStringLiteral("setup.exe")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MZ");
        f.flush();  // a later flush would set the time to now
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QTreeWidgetItem* Row(const QString& key, const QString& modified)
    {
        QTreeWidgetItem* row = FileRows::Add(&list, key, key);
        row->setText(FileRows::ColModified, modified);
        return row;
    }
    void Check(const QString& name = QStringLiteral("setup.exe"))
    {
        Freshness::CheckFreshness(&list, dir.path(), name, panels);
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
    QTest::addColumn<QString>("modified");
    QTest::addColumn<bool>("newer");
    const auto text = [](const QDateTime& t) { return FileRowFormat::DateText(t); };
    QTest::newRow("same second is not newer") << text(ExeTime.addMSecs(900)) << false;
    QTest::newRow("one second later is newer") << text(ExeTime.addSecs(1)) << true;
    QTest::newRow("earlier is not newer") << text(ExeTime.addSecs(-3600)) << false;
    QTest::newRow("next year, earlier month") << text(QDateTime(QDate(2025, 1, 1), QTime(0, 0))) << true;
    QTest::newRow("missing file: empty text") << QString() << false;
}

void tst_Freshness::marks()
{
    QFETCH(QString, modified);
    QFETCH(bool, newer);
    Fixture f;
    f.MakeExe();
    QTreeWidgetItem* row = f.Row(QStringLiteral("/a"), modified);
    row->setText(FileRows::ColNewer, QStringLiteral("*"));  // a mark from an earlier check
    QTreeWidgetItem* old = f.Row(QStringLiteral("/old"), FileRowFormat::DateText(ExeTime.addDays(-1)));
    f.Check();
    QCOMPARE(f.exeName.text(), f.dir.filePath(QStringLiteral("setup.exe")));
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:30"));
    QCOMPARE(FileRows::NewerMark(row), newer ? QStringLiteral("*") : QString());
    QCOMPARE(FileRows::NewerMark(old), QString());
    QCOMPARE(f.info.text(), newer ? Freshness::NewerNotice : QString());
}

void tst_Freshness::noArchiveNameClearsOnlyTheNotice()
{
    Fixture f;
    QTreeWidgetItem* row = f.Row(QStringLiteral("/a"), QStringLiteral("2024/01/01 00:00:00"));
    FileRows::SetNewerMark(row, true);
    f.exeName.setText(QStringLiteral("before"));
    f.info.setText(Freshness::NewerNotice);
    f.Check(QString());
    QCOMPARE(f.info.text(), QString());
    QCOMPARE(f.exeName.text(), QStringLiteral("before"));
    QCOMPARE(FileRows::NewerMark(row), QStringLiteral("*"));
}

void tst_Freshness::deletedExecutableKeepsOldDateAndMarks()
{
    Fixture f;
    f.MakeExe();
    QTreeWidgetItem* row = f.Row(QStringLiteral("/a"), FileRowFormat::DateText(ExeTime.addSecs(60)));
    f.Check();
    QCOMPARE(FileRows::NewerMark(row), QStringLiteral("*"));
    QVERIFY(QFile::remove(f.dir.filePath(QStringLiteral("setup.exe"))));
    f.exeName.clear();
    f.Check();
    QCOMPARE(f.exeName.text(), f.dir.filePath(QStringLiteral("setup.exe")));
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:30"));
    QCOMPARE(FileRows::NewerMark(row), QStringLiteral("*"));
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
    QTreeWidgetItem* row = f.Row(QStringLiteral("/a"), FileRowFormat::DateText(ExeTime.addSecs(5)));
    f.Check();
    QCOMPARE(f.info.text(), Freshness::NewerNotice);
    f.MakeExe(ExeTime.addSecs(10));
    f.Check();
    QCOMPARE(FileRows::NewerMark(row), QString());
    QCOMPARE(f.info.text(), QString());
    QCOMPARE(f.exeDate.text(), QStringLiteral("2024/05/06 10:20:40"));
}

QTEST_MAIN(tst_Freshness)
#include "tst_Freshness.moc"
