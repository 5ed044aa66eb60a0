// Keys of the file list as pack lists carry them between folders and
// machines: where each names a file, and what is saved for it.
#include "document/FileKeys.h"

#include <QDir>
#include <QTest>

using FileKeys::Mapping;
using FileKeys::Mappings;

Q_DECLARE_METATYPE(Mappings)

namespace {

const QString kList = QStringLiteral("/home/me/product");

}  // namespace

class tst_FileKeys : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void forSave_data();
    void forSave();
    void parseMapping_data();
    void parseMapping();
    void windowsRoot_data();
    void windowsRoot();
};

void tst_FileKeys::resolve_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Mappings>("maps");
    QTest::addColumn<QString>("local");

    const Mappings work{{"C:\\Work", "/home/me/work"}};
    QTest::newRow("relative") << "files/a.txt" << Mappings{} << "/home/me/product/files/a.txt";
    QTest::newRow("dot slash") << "./a.txt" << Mappings{} << "/home/me/product/a.txt";
    QTest::newRow("dot dot") << "../shared/a.txt" << Mappings{} << "/home/me/shared/a.txt";
    QTest::newRow("leading dash") << "-a.txt" << Mappings{} << "/home/me/product/-a.txt";
    QTest::newRow("backslash in a relative key is a name") << "a\\b.txt" << Mappings{} << "/home/me/product/a\\b.txt";
    QTest::newRow("absolute") << "/srv/a.txt" << Mappings{} << "/srv/a.txt";
    QTest::newRow("absolute, mapping of another key") << "/srv/a.txt" << work << "/srv/a.txt";
    QTest::newRow("windows unmapped") << "C:\\Work\\a.txt" << Mappings{} << "";
    QTest::newRow("windows forward slashes unmapped") << "C:/Work/a.txt" << Mappings{} << "";
    QTest::newRow("unc unmapped") << "\\\\srv\\share\\a.txt" << Mappings{} << "";
    QTest::newRow("mapped") << "C:\\Work\\Viewer\\doc\\a.txt" << work << "/home/me/work/Viewer/doc/a.txt";
    QTest::newRow("mapped, other case") << "c:\\WORK\\a.txt" << work << "/home/me/work/a.txt";
    QTest::newRow("mapped, forward slashes") << "C:/Work/a.txt" << work << "/home/me/work/a.txt";
    QTest::newRow("mapped, the case below the prefix is kept") << "C:\\Work\\Read Me.TXT" << work << "/home/me/work/Read Me.TXT";
    QTest::newRow("prefix must end at a folder") << "C:\\Workshop\\a.txt" << work << "";
    QTest::newRow("mapped, dot dot counts from the target") << "C:\\Work\\..\\a.txt" << work << "/home/me/a.txt";
    QTest::newRow("drive mapping") << "D:\\x\\a.txt" << Mappings{{"D:", "/mnt/d"}} << "/mnt/d/x/a.txt";
    QTest::newRow("drive root mapping") << "D:\\a.txt" << Mappings{{"D:\\", "/mnt/d"}} << "/mnt/d/a.txt";
    QTest::newRow("longest prefix wins") << "C:\\Work\\Viewer\\a.txt"
                                         << Mappings{{"C:\\Work", "/w"}, {"C:\\Work\\Viewer", "/v"}, {"C:", "/c"}} << "/v/a.txt";
    QTest::newRow("unc mapped") << "\\\\srv\\share\\a.txt" << Mappings{{"\\\\srv\\share", "/mnt/share"}} << "/mnt/share/a.txt";
    QTest::newRow("linux prefix mapped") << "/old/home/a.txt" << Mappings{{"/old/home", "/home"}} << "/home/a.txt";
    QTest::newRow("empty key") << "" << work << "";
}

void tst_FileKeys::resolve()
{
    QFETCH(QString, key);
    QFETCH(Mappings, maps);
    QFETCH(QString, local);
    QCOMPARE(FileKeys::Resolve(key, kList, maps), local);
}

void tst_FileKeys::forSave_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("saved");

    const QString a = "/home/me/product/files/a.txt";
    QTest::newRow("added under the folder") << a << "" << kList << "files/a.txt";
    QTest::newRow("added in the folder itself") << "/home/me/product/a.txt" << "" << kList << "a.txt";
    QTest::newRow("added elsewhere stays absolute") << "/srv/a.txt" << "" << kList << "/srv/a.txt";
    QTest::newRow("added beside, in a folder with the same start") << "/home/me/product2/a.txt" << "" << kList
                                                                   << "/home/me/product2/a.txt";
    QTest::newRow("added to an untitled list") << a << "" << "" << a;
    QTest::newRow("relative, same folder, kept as written") << "/home/me/product/a.txt" << "./a.txt" << kList << "./a.txt";
    QTest::newRow("relative, saved one folder up") << a << "files/a.txt" << "/home/me" << "product/files/a.txt";
    QTest::newRow("relative, saved into a sub folder") << a << "files/a.txt" << "/home/me/product/installer"
                                                        << "../files/a.txt";
    QTest::newRow("relative, saved elsewhere") << a << "files/a.txt" << "/tmp/out" << "../../home/me/product/files/a.txt";
    QTest::newRow("absolute kept") << "/srv/a.txt" << "/srv/a.txt" << "/srv" << "/srv/a.txt";
    QTest::newRow("mapped windows key kept, mapping not written") << "/home/me/work/a.txt" << "C:\\Work\\a.txt" << kList
                                                                  << "C:\\Work\\a.txt";
    QTest::newRow("unmapped windows key kept") << "C:\\Work\\a.txt" << "C:\\Work\\a.txt" << kList << "C:\\Work\\a.txt";
}

void tst_FileKeys::forSave()
{
    QFETCH(QString, local);
    QFETCH(QString, loaded);
    QFETCH(QString, folder);
    QFETCH(QString, saved);
    QCOMPARE(FileKeys::ForSave(local, loaded, folder), saved);
    // What is saved names the same file from the new folder.
    if (FileKeys::IsRelativeKey(saved))
        QCOMPARE(FileKeys::Resolve(saved, folder), QDir::cleanPath(local));
}

void tst_FileKeys::parseMapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("plain") << "C:\\Work=/home/me/work" << true << "C:\\Work" << "/home/me/work";
    QTest::newRow("trailing slashes dropped") << "C:\\Work\\=/home/me/work/" << true << "C:\\Work" << "/home/me/work";
    QTest::newRow("drive root keeps its slash") << "D:\\=/mnt/d" << true << "D:\\" << "/mnt/d";
    QTest::newRow("target holds =") << "C:\\W=/a=b" << true << "C:\\W" << "/a=b";
    QTest::newRow("no =") << "C:\\Work" << false << "" << "";
    QTest::newRow("empty from") << "=/home" << false << "" << "";
    QTest::newRow("empty to") << "C:\\Work=" << false << "" << "";
    QTest::newRow("relative to") << "C:\\Work=work" << false << "" << "";
}

void tst_FileKeys::parseMapping()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Mapping m;
    QString reason;
    QCOMPARE(FileKeys::ParseMapping(text, &m, &reason), ok);
    if (ok) {
        QCOMPARE(m, (Mapping{from, to}));
        QVERIFY(reason.isEmpty());
    } else {
        QVERIFY(!reason.isEmpty());
    }
}

void tst_FileKeys::windowsRoot_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("root");
    QTest::newRow("drive") << "c:\\Work\\a.txt" << "C:";
    QTest::newRow("drive, forward slash") << "D:/a.txt" << "D:";
    QTest::newRow("unc") << "\\\\srv\\share\\a.txt" << "\\\\srv\\share";
    QTest::newRow("relative") << "files\\a.txt" << "";
    QTest::newRow("absolute") << "/srv/a.txt" << "";
    QTest::newRow("colon later") << "ab:\\x" << "";
}

void tst_FileKeys::windowsRoot()
{
    QFETCH(QString, key);
    QFETCH(QString, root);
    QCOMPARE(FileKeys::WindowsRoot(key), root);
    QCOMPARE(FileKeys::IsWindowsKey(key), !root.isEmpty());
}

QTEST_GUILESS_MAIN(tst_FileKeys)
#include "tst_FileKeys.moc"
