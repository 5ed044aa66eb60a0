// The build's small rules, each a table: the post-install command's
// warnings, SOURCE_DATE_EPOCH, the user's paths in the archiver's report and
// the Unlha command lines as both sides read them (tests/data fixture).
#include "build/CommandCheck.h"
#include "build/CommandText.h"
#include "build/ReportPaths.h"
#include "build/SourceDate.h"
#include "build/SystemReason.h"

#include "commands/command.h"

#include <QFile>
#include <QTest>

class tst_BuildTexts : public QObject {
    Q_OBJECT
private slots:
    void commandWarnings_data();
    void commandWarnings();
    void sourceDate_data();
    void sourceDate();
    void userPaths_data();
    void userPaths();
    void commandLines_data();
    void commandLines();
    void reasonsInOneLanguage();
};

void tst_BuildTexts::commandWarnings_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("warning");  // a part of the one warning; empty: none

    QTest::newRow("none") << "" << "";
    QTest::newRow("a bare program") << "notepad.exe readme.txt" << "";
    QTest::newRow("variable-led path with arguments") << "%WORK%\\bin\\hello.exe /welcome" << "";
    QTest::newRow("variable-led path with a blank in the expansion") << "%ProgramFiles%\\a\\b.exe" << "";
    QTest::newRow("quoted path with blanks") << "\"C:\\Program Files\\x.exe\" /a" << "";
    QTest::newRow("unquoted path with a blank") << "C:\\Program Files\\x.exe /a" << "「C:\\Program」";
    QTest::newRow("blank after the variable") << "%WORK%\\my app\\x.exe" << "「%WORK%\\my」";
    QTest::newRow("open quote") << "\"C:\\x.exe /a" << "「\"」が閉じていません";
    QTest::newRow("unknown variable") << "%Temp%\\x.exe" << "%Temp%";
    QTest::newRow("variable names without case") << "%work%\\x.exe" << "";
    QTest::newRow("climbs out of the install folder") << "..\\x.exe" << "外を指している";
    QTest::newRow("inside the install folder") << "bin\\..\\x.exe" << "";
    QTest::newRow("arguments with a path") << "x.exe /log C:\\a b\\c.exe" << "";
}

void tst_BuildTexts::commandWarnings()
{
    QFETCH(QString, command);
    QFETCH(QString, warning);
    const QStringList got = Build::CommandWarnings(command);
    if (warning.isEmpty()) {
        QVERIFY2(got.isEmpty(), qPrintable(got.join(u'\n')));
        return;
    }
    QCOMPARE(got.size(), 1);
    QVERIFY2(got[0].contains(warning) && got[0].contains(command), qPrintable(got[0]));
    // The same command from the set-up file "$": the last line wins.
    const QByteArray setup = "$Command=ok.exe\r\n$Command=" + command.toUtf8() + "\r\n";
    QCOMPARE(Build::SetupCommandWarnings(setup), got);
}

void tst_BuildTexts::sourceDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("set");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("problem");

    QTest::newRow("unset") << "" << false << false << qint64(0) << false;
    QTest::newRow("a commit time") << "1700000000" << true << true << qint64(1700000000) << false;
    QTest::newRow("zero") << "0" << true << true << qint64(0) << false;
    for (const char* bad : {"", "abc", "-5", "+5", " 5", "5 ", "1e9", "0x10", "12345678901234567890"})
        QTest::newRow(qPrintable(QStringLiteral("malformed '%1'").arg(QLatin1String(bad))))
            << QString::fromLatin1(bad) << true << false << qint64(0) << true;
}

void tst_BuildTexts::sourceDate()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    QFETCH(bool, set);
    QFETCH(qint64, seconds);
    QFETCH(bool, problem);
    const Build::SourceDate d = Build::ParseSourceDate(text, present);
    QCOMPARE(d.set, set);
    if (set)
        QCOMPARE(d.seconds, seconds);
    QCOMPARE(!d.problem.isEmpty(), problem);
    if (problem)
        QVERIFY2(d.problem.contains(u"SOURCE_DATE_EPOCH") && d.problem.contains(text), qPrintable(d.problem));
}

void tst_BuildTexts::userPaths_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("expected");

    const QString work = "/out/.setup.lzh.quorin-Ab12Cd";
    QTest::newRow("whole") << "created  " + work + "/setup.exe\n" << "created  /out/setup.exe\n";
    QTest::newRow("cut in the middle") << "created  /out/.setup.lzh.q...Ab12Cd/setup.exe\n" << "created  /out/setup.exe\n";
    QTest::newRow("broken onto a continuation line")
        << "error: cannot write " + work.left(12) + "\n  " + work.mid(12) + "/setup.exe: No space\n"
        << "error: cannot write /out/setup.exe: No space\n";
    QTest::newRow("a cut that is not ours") << "added    /src/a_rather_lon...name.txt\n"
                                            << "added    /src/a_rather_lon...name.txt\n";
    QTest::newRow("the folder of the control files") << "added    " + work + "/$\n" << "added    /out/$\n";
}

void tst_BuildTexts::userPaths()
{
    QFETCH(QString, report);
    QFETCH(QString, expected);
    const QString work = "/out/.setup.lzh.quorin-Ab12Cd";
    QCOMPARE(Build::ShowUserPaths(report, {{work + "/setup.exe", "/out/setup.exe"},
                                           {work + "/setup.lzh", "/out/setup.lzh"},
                                           {work + "/", "/out/"}}),
             expected);
}

void tst_BuildTexts::commandLines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");

    QFile f(QStringLiteral(QUORIN_DATA_DIR "/unlha-command-lines.tsv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    int n = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        QStringList fields = QString::fromUtf8(raw).split(u'\t');
        for (QString& field : fields)
            field.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(++n).arg(fields[0]))) << fields[0] << fields[1] << fields.mid(2);
    }
    QVERIFY(n >= 8);
}

// The archiver's reading of each line, and the build's command text made
// from the words it means.
void tst_BuildTexts::commandLines()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    QFETCH(QStringList, words);

    QStringList read;
    for (const std::string& w : lha::split_command_line(command.toStdString()))
        read << QString::fromStdString(w);
    QCOMPARE(read, words);

    QStringList names, switches;
    bool afterDashes = false;
    for (const QString& w : words.mid(1)) {
        if (!afterDashes && w == u"--")
            afterDashes = true;
        else if (!afterDashes && w.startsWith(u'-'))
            switches << w;
        else
            names << w;
    }
    QString made;
    if (kind == u"add")
        made = Build::AddCommand(names[0], names.mid(1));
    else if (kind == u"self")
        made = Build::SelfExtractorCommand(names[0]);
    else if (kind == u"delete")
        made = Build::DeleteCommand(names[0], names.mid(1));
    else if (kind == u"path") {
        const QString target = switches.filter(QStringLiteral("-gr")).value(0).mid(3);
        QVERIFY(target.endsWith(u'\\' + names[1]));
        made = Build::PathCommand(names[0], names[1], target.chopped(names[1].size() + 1));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown kind ") + kind));
    }
    QCOMPARE(made, command);
}

// A reason never brings the system's own text, whose language follows the
// locale: every errno there is, and some that are not, come out Japanese.
void tst_BuildTexts::reasonsInOneLanguage()
{
    for (int e = 1; e < 140; ++e) {
        const QString r = Build::SystemReason(e);
        bool ascii = true;
        for (const QChar c : r)
            ascii = ascii && (c.unicode() < 128);
        QVERIFY2(!r.isEmpty() && !ascii, qPrintable(r));
        for (const QChar c : r)
            QVERIFY2(!c.isLetter() || c.unicode() >= 128, qPrintable(QStringLiteral("%1: %2").arg(e).arg(r)));
    }
}

QTEST_GUILESS_MAIN(tst_BuildTexts)
#include "tst_buildtexts.moc"
