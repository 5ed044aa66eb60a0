#include "outside/PathTools.h"

#include <QTest>

class tst_PathTools : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

void tst_PathTools::split_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("extraction path") << "doc\\readme.txt" << "doc" << "readme.txt";
    QTest::newRow("no folder") << "viewer.exe" << "" << "viewer.exe";
    QTest::newRow("nested, last separator") << "a\\b\\c.txt" << "a\\b" << "c.txt";
    QTest::newRow("real path") << "/home/u/lists/a.qrnl" << "/home/u/lists" << "a.qrnl";
    QTest::newRow("mixed, slash last") << "a\\b/c" << "a\\b" << "c";
    QTest::newRow("mixed, backslash last") << "a/b\\c" << "a/b" << "c";
    QTest::newRow("trailing separator") << "doc\\" << "doc" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_PathTools::split()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(PathTools::FolderOf(path), folder);
    QCOMPARE(PathTools::NameOf(path), name);
}

QTEST_GUILESS_MAIN(tst_PathTools)
#include "tst_PathTools.moc"
