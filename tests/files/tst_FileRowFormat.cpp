// The size and date texts: sorting and the freshness check compare them as
// plain text, so their exact width and padding are what is tested.
#include "files/FileRowFormat.h"

#include <QFileInfo>
#include <QTest>

#include <ctime>

class tst_FileRowFormat : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void dateText_data();
    void dateText();
    void localStampsFollowTheZoneRules_data();
    void localStampsFollowTheZoneRules();
};

void tst_FileRowFormat::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << QStringLiteral("           0");
    QTest::newRow("999") << qint64(999) << QStringLiteral("         999");
    QTest::newRow("1 000") << qint64(1000) << QStringLiteral("       1,000");
    QTest::newRow("1 234 567") << qint64(1234567) << QStringLiteral("   1,234,567");
    QTest::newRow("2^31") << (qint64(1) << 31) << QStringLiteral("2,147,483,648");
    QTest::newRow("5*2^30") << (qint64(5) << 30) << QStringLiteral("5,368,709,120");
    QTest::newRow("12 digits fill the field") << qint64(999999999) << QStringLiteral(" 999,999,999");
}

void tst_FileRowFormat::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FileRowFormat::SizeText(bytes), text);
}

void tst_FileRowFormat::dateText_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon, 24-hour clock")
        << QDateTime(QDate(2000, 12, 3), QTime(14, 14, 38)) << QStringLiteral("2000/12/03 14:14:38");
    QTest::newRow("every field zero-padded")
        << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)) << QStringLiteral("2024/01/02 03:04:05");
    QTest::newRow("midnight") << QDateTime(QDate(1999, 9, 9), QTime(0, 0, 0)) << QStringLiteral("1999/09/09 00:00:00");
    QTest::newRow("last second of the year")
        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << QStringLiteral("2023/12/31 23:59:59");
    QTest::newRow("UTC shown in local time")
        << QDateTime(QDate(2020, 6, 1), QTime(12, 0, 0)).toUTC()
        << QStringLiteral("2020/06/01 12:00:00");
    QTest::newRow("invalid is empty") << QDateTime() << QString();
}

void tst_FileRowFormat::dateText()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(FileRowFormat::DateText(when), text);
}

// The stamps a list's rows get from seconds since 1970 are the ones the time
// zone rules give, also in the hours the clock jumps in, for zones whose
// jumps are not whole hours, and far from 1970 on either side.
void tst_FileRowFormat::localStampsFollowTheZoneRules_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("from");  // UTC
    QTest::addColumn<int>("hours");
    QTest::newRow("Berlin, clocks forward")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 3, 30), QTime(23, 0), Qt::UTC) << 4;
    QTest::newRow("Berlin, clocks back")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 10, 26), QTime(23, 0), Qt::UTC) << 4;
    QTest::newRow("Lord Howe, half an hour back")
        << QByteArray("Australia/Lord_Howe") << QDateTime(QDate(2024, 4, 6), QTime(13, 0), Qt::UTC) << 4;
    QTest::newRow("Lord Howe, half an hour forward at half past")
        << QByteArray("Australia/Lord_Howe") << QDateTime(QDate(2024, 10, 5), QTime(14, 0), Qt::UTC) << 3;
    QTest::newRow("Newfoundland, forward at half past")
        << QByteArray("America/St_Johns") << QDateTime(QDate(2024, 3, 10), QTime(4, 0), Qt::UTC) << 3;
    QTest::newRow("New York, before 1970")
        << QByteArray("America/New_York") << QDateTime(QDate(1969, 12, 31), QTime(22, 0), Qt::UTC) << 4;
    QTest::newRow("Tokyo, in the 2300s")
        << QByteArray("Asia/Tokyo") << QDateTime(QDate(2345, 6, 7), QTime(8, 0), Qt::UTC) << 2;
}

void tst_FileRowFormat::localStampsFollowTheZoneRules()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, from);
    QFETCH(int, hours);
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
        QSKIP("the time zone rules are not installed (tzdata)");
    const QByteArray was = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    FileRowFormat::LocalStamps stamps;
    const qint64 start = from.toSecsSinceEpoch();
    // Every 37 s: the steps fall on every second of the minute in turn.
    for (qint64 t = start; t < start + hours * 3600; t += 37) {
        const qint64 expected = FileRowFormat::Stamp(QDateTime::fromSecsSinceEpoch(t));
        if (stamps.Of(t) != expected)
            QFAIL(qPrintable(QStringLiteral("%1 s: %2, not %3").arg(t).arg(stamps.Of(t)).arg(expected)));
    }
    if (was.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", was);
    tzset();
}

QTEST_GUILESS_MAIN(tst_FileRowFormat)
#include "tst_FileRowFormat.moc"
