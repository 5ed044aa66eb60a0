// Where the window puts and shows the installer of a pack list.
#include "app/ArchivePlace.h"

#include <QDir>
#include <QTest>

// Table-driven checks of two ArchivePlace functions: Qt Test runs each check once for every row
// its _data slot adds. Folder turns the recorded folder and the pack list's path into the folder
// to use, and Shown joins a folder and a file name for display. Only path text is compared, so
// none of the folders has to exist.
class tst_ArchivePlace : public QObject {
    Q_OBJECT
private slots:
    void folder_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("packList");
        QTest::addColumn<QString>("folder");  // {cwd}: the current directory
        QTest::newRow("empty: beside the list") << "" << "/w/lists/viewer.qrnl" << "/w/lists";
        QTest::newRow("empty, untitled: the current directory") << "" << "" << "{cwd}";
        QTest::newRow("relative: from the list's folder") << "out" << "/w/lists/viewer.qrnl" << "/w/lists/out";
        QTest::newRow("relative upwards") << "../dist" << "/w/lists/viewer.qrnl" << "/w/dist";
        QTest::newRow("absolute stays") << "/srv/out" << "/w/lists/viewer.qrnl" << "/srv/out";
        QTest::newRow("a Windows folder stays") << "C:\\Work\\Out" << "/w/lists/viewer.qrnl" << "C:\\Work\\Out";
        QTest::newRow("a Windows share stays") << "\\\\server\\share" << "/w/lists/viewer.qrnl" << "\\\\server\\share";
    }
    void folder()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, packList);
        QFETCH(QString, folder);
        // The current directory depends on where the test is started, so it is filled in at run
        // time. Rows without {cwd} pass through unchanged.
        folder.replace("{cwd}", QDir::currentPath());
        QCOMPARE(ArchivePlace::Folder(recorded, packList), folder);
    }

    void shown_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("this machine's folder") << "/w/out" << "/w/out/setup.exe";
        QTest::newRow("a Windows folder keeps its separator") << "C:\\Work\\Out" << "C:\\Work\\Out\\setup.exe";
        QTest::newRow("a Windows drive's root") << "C:\\" << "C:\\setup.exe";
        QTest::newRow("the root") << "/" << "/setup.exe";
        // A backslash alone does not make a Windows path: this folder starts with a slash, so the
        // name is joined with a slash.
        QTest::newRow("a folder name with a backslash in it, here") << "/w/a\\b" << "/w/a\\b/setup.exe";
    }
    void shown()
    {
        QFETCH(QString, folder);
        QTEST(ArchivePlace::Shown(folder, QStringLiteral("setup.exe")), "shown");
    }
};

QTEST_MAIN(tst_ArchivePlace)
#include "tst_ArchivePlace.moc"
