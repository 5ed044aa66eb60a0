// The extension a save dialog adds to a name typed without one.
#include "outside/SaveName.h"

#include <QTest>

class tst_SaveName : public QObject {
    Q_OBJECT
private slots:
    void withExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/w/みかんメモ" << "qrnl" << "/w/みかんメモ.qrnl";
        QTest::newRow("its own extension") << "/w/list.qrnl" << "qrnl" << "/w/list.qrnl";
        QTest::newRow("its own, in capitals") << "/w/Setup.EXE" << "exe" << "/w/Setup.EXE";
        QTest::newRow("another extension is the user's choice") << "/w/notes.txt" << "qrnl" << "/w/notes.txt";
        QTest::newRow("a version number is no extension") << "/w/viewer-1.0" << "exe" << "/w/viewer-1.0.exe";
        QTest::newRow("a version with a letter counts as one") << "/w/viewer-1.0b" << "exe" << "/w/viewer-1.0b";
        QTest::newRow("trailing dot") << "/w/mikan." << "exe" << "/w/mikan.exe";
        QTest::newRow("trailing dots and blanks") << "/w/mikan. . " << "exe" << "/w/mikan.exe";
        QTest::newRow("a dot in the folder only") << "/w/v1.2/mikan_noext" << "exe" << "/w/v1.2/mikan_noext.exe";
        QTest::newRow("a name starting with a dash") << "/w/-setup" << "exe" << "/w/-setup.exe";
        QTest::newRow("only dots: left for the caller to refuse") << "/w/..." << "exe" << "/w/...";
        QTest::newRow("no extension asked for") << "/w/mikan" << "" << "/w/mikan";
        QTest::newRow("a name without folder") << "mikan" << "exe" << "mikan.exe";
    }
    void withExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QTEST(SaveName::WithExtension(typed, extension), "saved");
    }
};

QTEST_MAIN(tst_SaveName)
#include "tst_SaveName.moc"
