// quorin-build writes the same bytes in every language: the installer, and
// the archive it keeps with --keep-lha, whose control files "!" and "$" are
// the ones the installer reads.
#include "RealArchiver.h"
#include "outside/ProfileFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace RealArchiver;

class tst_SameInstallers : public QObject {
    Q_OBJECT
private slots:
    // Skipping here leaves out the comparison altogether, since no installer can be built without
    // the stub.
    void initTestCase()
    {
        if (Stub().isEmpty())
            QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
    }
    void everyLanguageBuildsTheSameBytes();
};

void tst_SameInstallers::everyLanguageBuildsTheSameBytes()
{
    QTemporaryDir root;
    const auto path = [&](const QString& rel) { return root.filePath(rel); };
    // Both sources get a fixed modification time, so their dates are the same whenever the test
    // runs.
    Write(path("src/a.exe"), "MZ program", 1700000000);
    Write(path("src/doc/readme.txt"), "read me\r\n", 1700000000);
    const QString list = path("list.qrnl");
    ProfileFile p;
    p.setFileName(list, ProfileFile::Start::Empty);
    p.WriteValue("FILE", path("src/a.exe"), "a.exe");
    p.WriteValue("FILE", path("src/doc/readme.txt"), "doc\\readme.txt");
    // Japanese text in the title and in the telop line makes the control files sensitive to a
    // change of encoding between languages.
    p.WriteValue("SET", "$WindowTitle", QStringLiteral("テスト Setup"));
    p.WriteValue("SET", "$Command", "a.exe");
    p.WriteValue("GROUP", "1$Group", "Test,Read me,doc\\readme.txt");
    p.WriteValue("TELOP", "0", QStringLiteral("ようこそ / welcome"));
    // The list must be on disk before the first child process reads it.
    QVERIFY(p.Flush());

    const QStringList languages{"QUORIN_LANG=ja", "QUORIN_LANG=en", "LANG=ja_JP.UTF-8", "LC_ALL=C.UTF-8"};
    QList<QByteArray> installers, kept;
    for (int i = 0; i < languages.size(); ++i) {
        QProcessEnvironment env = BuildEnvironment();
        // Cleared so that the one entry of `languages` added below decides alone: two choose by
        // QUORIN_LANG, two by the locale.
        for (const char* name : {"QUORIN_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(languages[i].section(u'=', 0, 0), languages[i].section(u'=', 1));
        // Pins the build time, which would otherwise differ from one turn to the next.
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
        // A folder for each turn, out0 to out3, but the same file name, so a name that enters the
        // output cannot make a difference.
        const QString out = path(QStringLiteral("out%1/setup.exe").arg(i));
        QDir().mkpath(QFileInfo(out).absolutePath());
        const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), {list, "-o", out, "--keep-lha", "--quiet"}, env, root.path());
        QVERIFY2(r.exit == 0, (languages[i] + ": " + QString::fromUtf8(r.err)).toUtf8().constData());
        installers << ReadAll(out);
        // The kept archive is found by its ending. Exactly one must be there, or it would be
        // unclear which to compare.
        const QStringList lha = QDir(QFileInfo(out).absolutePath()).entryList({"*.lzh"}, QDir::Files);
        QVERIFY2(lha.size() == 1, qPrintable(languages[i] + ": kept " + lha.join(", ")));
        kept << ReadAll(QFileInfo(out).absolutePath() + u'/' + lha.first());
    }
    // Two empty results would compare as equal, so the first pair must have content.
    QVERIFY(!installers[0].isEmpty() && !kept[0].isEmpty());
    // Comparing each with the first is enough, as equality carries over between the others.
    for (int i = 1; i < languages.size(); ++i) {
        QVERIFY2(installers[i] == installers[0], qPrintable(languages[i] + " built another installer"));
        QVERIFY2(kept[i] == kept[0], qPrintable(languages[i] + " kept another archive (control files)"));
    }
}

// No window is made here, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(tst_SameInstallers)
#include "tst_SameInstallers.moc"
