// The --sign template: split into words without a shell, "{}" replaced by
// the file's path as one argument.
#include "build/SignCommand.h"

#include <QTest>

class tst_SignCommand : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void refused_data();
    void refused();
    void pathStaysOneArgument();
};

void tst_SignCommand::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << "signtool sign /a {}" << QStringList{"signtool", "sign", "/a", "{}"};
    QTest::newRow("blanks and tabs") << "  sign \t {}  " << QStringList{"sign", "{}"};
    QTest::newRow("single quotes keep all") << "sign 'a \"b\" \\c' {}" << QStringList{"sign", "a \"b\" \\c", "{}"};
    QTest::newRow("double quotes, escapes") << "sign \"a \\\"b\\\" \\\\ \\c\" {}"
                                            << QStringList{"sign", "a \"b\" \\ \\c", "{}"};
    QTest::newRow("quotes inside a word") << "sign --pass='x y'z {}" << QStringList{"sign", "--pass=x yz", "{}"};
    QTest::newRow("backslash outside quotes") << "sign a\\ b \\' {}" << QStringList{"sign", "a b", "'", "{}"};
    QTest::newRow("empty argument") << "sign '' {}" << QStringList{"sign", "", "{}"};
    QTest::newRow("no shell syntax") << "sign $(rm -rf ~) ; {} | x" << QStringList{"sign", "$(rm", "-rf", "~)", ";", "{}", "|", "x"};
    QTest::newRow("{} inside a word") << "sign --file={} -n {}x" << QStringList{"sign", "--file={}", "-n", "{}x"};
}

void tst_SignCommand::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QStringList got;
    QString reason;
    QVERIFY2(Build::ParseSignCommand(text, &got, &reason), qPrintable(reason));
    QCOMPARE(got, words);
}

void tst_SignCommand::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("empty") << "" << "--sign";
    QTest::newRow("blanks") << " \t " << "--sign";
    QTest::newRow("no {}") << "signtool sign setup.exe" << "{}";
    QTest::newRow("{ } is no mark") << "sign { }" << "{}";
    QTest::newRow("single quote open") << "sign 'x {}" << "'";
    QTest::newRow("double quote open") << "sign \"x {}" << "\"";
}

void tst_SignCommand::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, says);
    QStringList got{"stale"};
    QString reason;
    QVERIFY(!Build::ParseSignCommand(text, &got, &reason));
    QVERIFY2(reason.contains(says), qPrintable(reason));
}

void tst_SignCommand::pathStaysOneArgument()
{
    QStringList words;
    QString reason;
    QVERIFY(Build::ParseSignCommand("sign --in={} -out {}", &words, &reason));
    const QString path = "/tmp/a b/'q' \"x\" $(y) {}/-setup.exe";
    QCOMPARE(Build::SignArguments(words, path), (QStringList{"sign", "--in=" + path, "-out", path}));
}

QTEST_GUILESS_MAIN(tst_SignCommand)
#include "tst_signcommand.moc"
