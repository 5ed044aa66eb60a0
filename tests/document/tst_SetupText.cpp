// The window's reading of set-up values, through the installer's own
// definition: numbers as the old runtime read them, fields, blanks.
#include "document/SetupText.h"

#include <QTest>

class tst_SetupText : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void flagBits_data();
    void flagBits();
    void fieldsAndBlanks();
};

void tst_SetupText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("number");
    QTest::newRow("plain") << "257" << true << true << qint64(257);
    QTest::newRow("trailing text") << "257abc" << true << true << qint64(257);
    QTest::newRow("no number") << "abc" << false << true << qint64(0);
    QTest::newRow("empty") << "" << false << true << qint64(0);
    QTest::newRow("blanks skipped everywhere") << " 2 5\t7 x" << true << true << qint64(257);
    QTest::newRow("sign") << "-12" << true << true << qint64(-12);
    QTest::newRow("sign alone") << "-" << false << true << qint64(0);
    QTest::newRow("half rounds to even, down") << "2.5" << true << true << qint64(2);
    QTest::newRow("half rounds to even, up") << "3.5" << true << true << qint64(4);
    QTest::newRow("fraction only") << ".6" << true << true << qint64(1);
    QTest::newRow("exponent") << "1.5e3x" << true << true << qint64(1500);
    QTest::newRow("D exponent") << "2D2" << true << true << qint64(200);
    QTest::newRow("exponent without digits") << "7e" << true << true << qint64(7);
    QTest::newRow("hex") << "&H101" << true << true << qint64(257);
    QTest::newRow("hex, lower case, stops at non-digit") << "&h1fz" << true << true << qint64(31);
    QTest::newRow("octal") << "&O17" << true << true << qint64(15);
    QTest::newRow("wide digits are not digits") << QStringLiteral("２５７") << false << true << qint64(0);
    QTest::newRow("digits after Japanese are not read") << QStringLiteral("約257") << false << true << qint64(0);
    QTest::newRow("too large") << "1e30" << true << false << qint64(0);
    QTest::newRow("overflows a double") << "1e999" << true << false << qint64(0);
    QTest::newRow("underflows a double") << "1e-999" << true << true << qint64(0);
}

void tst_SetupText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, digits);
    QFETCH(bool, fits);
    QFETCH(qint64, number);
    const SetupText::Number got = SetupText::LeadingNumber(text);
    QCOMPARE(got.digits, digits);
    QCOMPARE(got.whole.has_value(), fits);
    if (fits)
        QCOMPARE(*got.whole, number);
}

void tst_SetupText::flagBits_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("bits");
    QTest::newRow("257: both auto-run boxes") << "257" << 0x0101;
    QTest::newRow("hex") << "&H200" << 0x0200;
    QTest::newRow("-1: every box") << "-1" << 0x1B1B;
    QTest::newRow("bits of no box") << "4" << 0;
    QTest::newRow("does not fit: none") << "1e30" << 0;
}

void tst_SetupText::flagBits()
{
    QFETCH(QString, value);
    QFETCH(int, bits);
    QCOMPARE(int(SetupText::FlagBits(value)), bits);
}

void tst_SetupText::fieldsAndBlanks()
{
    qsizetype count = 0;
    const auto f = SetupText::Fields(QStringLiteral(" 拡張子 ,題 名,, x ,extra"), &count);
    QCOMPARE(count, 5);
    QCOMPARE(f[0], QStringLiteral("拡張子"));
    QCOMPARE(f[1], QStringLiteral("題 名"));  // inner blanks stay
    QCOMPARE(f[2], QString());
    QCOMPARE(f[3], QStringLiteral("x"));
    QCOMPARE(SetupText::Trimmed(QStringLiteral("\t 値 \t")), QStringLiteral("値"));
    // The wide blank is text, not a blank around it.
    QCOMPARE(SetupText::Trimmed(QStringLiteral("\u3000a ")), QStringLiteral("\u3000a"));
    QCOMPARE(SetupText::KindOf(QStringLiteral("$Flag")), SetupText::Kind::Flags);
    QCOMPARE(SetupText::KindOf(QStringLiteral("$flag")), SetupText::Kind::Unknown);
}

QTEST_GUILESS_MAIN(tst_SetupText)
#include "tst_SetupText.moc"
