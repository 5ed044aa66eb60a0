#include "document/LeadingNumber.h"

#include <QTest>

class tst_LeadingNumber : public QObject {
    Q_OBJECT
private slots:
    void whole_data();
    void whole();
};

void tst_LeadingNumber::whole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("number");
    QTest::newRow("plain") << "257" << true << qint64(257);
    QTest::newRow("trailing text") << "257abc" << true << qint64(257);
    QTest::newRow("no number") << "abc" << true << qint64(0);
    QTest::newRow("empty") << "" << true << qint64(0);
    QTest::newRow("blanks skipped everywhere") << " 2 5\t7 x" << true << qint64(257);
    QTest::newRow("sign") << "-12" << true << qint64(-12);
    QTest::newRow("sign alone") << "-" << true << qint64(0);
    QTest::newRow("half rounds to even, down") << "2.5" << true << qint64(2);
    QTest::newRow("half rounds to even, up") << "3.5" << true << qint64(4);
    QTest::newRow("fraction only") << ".6" << true << qint64(1);
    QTest::newRow("exponent") << "1.5e3x" << true << qint64(1500);
    QTest::newRow("D exponent") << "2D2" << true << qint64(200);
    QTest::newRow("exponent without digits") << "7e" << true << qint64(7);
    QTest::newRow("hex") << "&H101" << true << qint64(257);
    QTest::newRow("hex, lower case, stops at non-digit") << "&h1fz" << true << qint64(31);
    QTest::newRow("octal") << "&O17" << true << qint64(15);
    QTest::newRow("wide digits are not digits") << QStringLiteral("２５７") << true << qint64(0);
    QTest::newRow("too large") << "1e30" << false << qint64(0);
    QTest::newRow("overflows a double") << "1e999" << false << qint64(0);
    QTest::newRow("underflows a double") << "1e-999" << true << qint64(0);
}

void tst_LeadingNumber::whole()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(qint64, number);
    const std::optional<qint64> got = LeadingNumber::Whole(text);
    QCOMPARE(got.has_value(), fits);
    if (fits)
        QCOMPARE(*got, number);
}

QTEST_GUILESS_MAIN(tst_LeadingNumber)
#include "tst_LeadingNumber.moc"
