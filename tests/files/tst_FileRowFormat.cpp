// The size and date texts: sorting and the freshness check compare them as
// plain text, so their exact width and padding are what is tested.
#include "files/FileRowFormat.h"

#include <QTest>

class tst_FileRowFormat : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void dateText_data();
    void dateText();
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

QTEST_GUILESS_MAIN(tst_FileRowFormat)
#include "tst_FileRowFormat.moc"
