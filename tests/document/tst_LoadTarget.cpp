#include "document/LoadTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_LoadTarget : public QObject {
    Q_OBJECT
private slots:
    void unquoted_data();
    void unquoted();
    void plainFile_data();
    void plainFile();
};

void tst_LoadTarget::unquoted_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("path");
    QTest::newRow("in quotes, with blanks") << "\"/a b/c.qrnl\"" << "/a b/c.qrnl";
    QTest::newRow("quote at the start only") << "\"/a b/c.qrnl" << "/a b/c.qrnl";
    QTest::newRow("quote at the end only") << "/a b/c.qrnl\"" << "/a b/c.qrnl";
    QTest::newRow("one quote each end at most") << "\"\"x\"\"" << "\"x\"";
    QTest::newRow("a lone quote") << "\"" << "";
    QTest::newRow("path and option kept whole") << "\"/a.qrnl\" /x" << "/a.qrnl\" /x";
}

void tst_LoadTarget::unquoted()
{
    QFETCH(QString, given);
    QFETCH(QString, path);
    QCOMPARE(LoadTarget::Unquoted(given), path);
}

void tst_LoadTarget::plainFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("file") << "list.qrnl" << true;
    QTest::newRow("folder") << "folder.qrnl" << false;
    QTest::newRow("hidden file") << ".hidden.qrnl" << false;
    QTest::newRow("missing") << "missing.qrnl" << false;
    QTest::newRow("empty path") << "" << false;
}

void tst_LoadTarget::plainFile()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QTemporaryDir dir;
    for (const char* file : {"list.qrnl", ".hidden.qrnl"}) {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("folder.qrnl"));
    QCOMPARE(LoadTarget::IsPlainFile(name.isEmpty() ? QString() : dir.filePath(name)), plain);
}

QTEST_GUILESS_MAIN(tst_LoadTarget)
#include "tst_LoadTarget.moc"
