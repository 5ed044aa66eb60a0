// Pack lists that travel: keys relative to the list's folder, Windows-made
// keys read through a mapping, and what a save into another folder writes,
// through the window (load, save elsewhere, load again) and quorin-build
// with the real archiver.
#include "FilesRead.h"
#include "RealArchiver.h"
#include "ScriptedWindow.h"

#include "document/PackListReader.h"
#include "files/LoadedKeys.h"
#include "outside/ProfileFile.h"
#include "outside/SettingsStore.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace RealArchiver;

namespace {

// The "FILE" keys of a saved pack list, in file order.
QStringList SavedKeys(const QString& packList)
{
    ProfileFile file;
    file.setFileName(packList);
    QStringList keys;
    for (const PackListReader::Piece& p : PackListReader::Pieces(file, QStringLiteral("FILE")))
        keys << p.key;
    return keys;
}

bool RowPresent(frmQuorin& w)
{
    const FileRows& rows = w.lsvFile->Rows();
    return FilesRead(w) && rows.Count() == 1 && rows.At(0).IconIndex != FileRows::MissingIcon;
}

const FileRows::Row& RowAt(frmQuorin& w, int i)
{
    return w.lsvFile->Rows().At(i);
}

// The offer uses the box every dialog service shows with a "Yes" button.
constexpr int YesNoQuestion = MsgStyle::YesNoCancelInfo;

}  // namespace

class tst_Travel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void keys_data();
    void keys();
    void addedFilesUnderTheFolderAreRelative();
    void mappingOffer();
    void freshnessOfRelativeKeys();
    void exampleOpensWithEveryRowPresent();

private:
    QString path(const QString& rel) const { return root->path() + u'/' + rel; }
    std::unique_ptr<QTemporaryDir> root;
};

void tst_Travel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Relative keys must not count from the current folder.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
}

void tst_Travel::init()
{
    root = std::make_unique<QTemporaryDir>();
    Touch(path("product/files/a.txt"), "a");
    Touch(path("product/files/-lead.txt"), "lead");
    Touch(path("shared/s.txt"), "s");
    Touch(path("work/Viewer/doc/v.txt"), "v");
    ScriptedWindow cleaner;
    LoadedKeys::Save(cleaner.w->settings(), {});
}

void tst_Travel::keys_data()
{
    QTest::addColumn<QString>("key");       // %R: the temporary root
    QTest::addColumn<QString>("map");      // quorin-build's --map; the window's user locates the file
    QTest::addColumn<QString>("member");    // the file in the installer; empty: missing
    QTest::addColumn<QString>("saved");     // the key saved from product/installer/

    QTest::newRow("relative") << "files/a.txt" << "" << "a.txt" << "../files/a.txt";
    QTest::newRow("dot slash") << "./files/a.txt" << "" << "a.txt" << "../files/a.txt";
    QTest::newRow("leading dash") << "files/-lead.txt" << "" << "-lead.txt" << "../files/-lead.txt";
    QTest::newRow("dot dot") << "../shared/s.txt" << "" << "s.txt" << "../../shared/s.txt";
    QTest::newRow("absolute") << "%R/shared/s.txt" << "" << "s.txt" << "%R/shared/s.txt";
    QTest::newRow("relative, missing") << "files/none.txt" << "" << "" << "../files/none.txt";
    QTest::newRow("windows, unmapped") << "C:\\Work\\Viewer\\doc\\v.txt" << "" << "" << "C:\\Work\\Viewer\\doc\\v.txt";
    QTest::newRow("windows, mapped") << "C:\\Work\\Viewer\\doc\\v.txt" << "C:\\Work=%R/work" << "v.txt" << "C:\\Work\\Viewer\\doc\\v.txt";
    QTest::newRow("windows, mapped, other case") << "c:\\WORK\\viewer\\doc\\v.txt" << "C:\\Work\\Viewer=%R/work/Viewer" << "v.txt"
                                                 << "c:\\WORK\\viewer\\doc\\v.txt";
}

void tst_Travel::keys()
{
    QFETCH(QString, key);
    QFETCH(QString, map);
    map.replace("%R", root->path());
    const bool mapped = !map.isEmpty();
    QFETCH(QString, member);
    QFETCH(QString, saved);
    key.replace("%R", root->path());
    saved.replace("%R", root->path());
    const QString first = path("product/p.qrnl");
    const QString second = path("product/installer/p.qrnl");
    QVERIFY(QDir().mkpath(path("product/installer")));
    QVERIFY(WriteAll(first, ("[FILE]\r\n" + key + "=" + QFileInfo(key).fileName().section(u'\\', -1) + "\r\n").toUtf8()));
    const QByteArray before = ReadAll(first);

    {
        ScriptedWindow win;
        if (mapped) {
            // The offer: yes, and the file is here.
            win.dialogs.messageAnswers.push_back(MsgResult::Yes);
            win.dialogs.answerFile(path("work/Viewer/doc/v.txt"));
        }
        win.w->LoadPackList(first);
        QCOMPARE(RowPresent(*win.w), !member.isEmpty());
        QCOMPARE(ReadAll(first), before);  // loading never writes the list
        win.dialogs.answerFile(second);
        QVERIFY(win.w->SavePackList());
    }
    QCOMPARE(SavedKeys(second), QStringList{saved});

    {
        ScriptedWindow win;
        win.w->LoadPackList(second);
        QCOMPARE(RowPresent(*win.w), !member.isEmpty());
        // The mapping came from the settings: nothing asked this time.
        if (mapped)
            QVERIFY(win.dialogs.messages.isEmpty());
    }

    if (Stub().isEmpty())
        QSKIP("the installer stub quorin-sfx.exe is not built: the lists are not built");
    QStringList args{second, "-o", path("out/setup.exe"), "--quiet"};
    if (mapped)
        args << "--map" << map;
    QVERIFY(QDir().mkpath(path("out")));
    const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), args, BuildEnvironment(), root->path());
    if (member.isEmpty()) {
        QCOMPARE(r.exit, 5);  // source files missing
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(key), r.err.constData());
        return;
    }
    QVERIFY2(r.exit == 0, r.err.constData());
    if (QStandardPaths::findExecutable("7z").isEmpty())
        QSKIP("7z is not installed: the installer is not read back");
    QVERIFY(Paths(SevenZipMembers(path("out/setup.exe"))).contains(member));
}

void tst_Travel::addedFilesUnderTheFolderAreRelative()
{
    ScriptedWindow win;
    frmQuorin& w = *win.w;
    // Untitled: the folder is known only when saving.
    win.dialogs.answerFile(path("product/files/a.txt"));
    w.AddFilesByDialog();
    win.dialogs.answerFile(path("shared/s.txt"));
    w.AddFilesByDialog();
    win.dialogs.answerFile(path("product/p.qrnl"));
    QVERIFY(w.SavePackList());
    QCOMPARE(SavedKeys(path("product/p.qrnl")), (QStringList{"files/a.txt", path("shared/s.txt")}));

    // A saved relative key follows the list into another folder.
    win.dialogs.answerFile(path("product/-x/p.qrnl"));
    QVERIFY(QDir().mkpath(path("product/-x")));
    QVERIFY(w.SavePackList());
    QCOMPARE(SavedKeys(path("product/-x/p.qrnl")), (QStringList{"../files/a.txt", path("shared/s.txt")}));

    // Adding the same file again keeps one row.
    win.dialogs.answerFile(path("product/files/a.txt"));
    w.AddFilesByDialog();
    QCOMPARE(w.lsvFile->Rows().Count(), 2);
}

void tst_Travel::mappingOffer()
{
    const QString list = path("product/win.qrnl");
    QVERIFY(WriteAll(list, "[FILE]\r\nC:\\Work\\Viewer\\doc\\v.txt=v.txt\r\nC:\\Other\\b.txt=b.txt\r\n"
                           "\\\\srv\\share\\c.txt=c.txt\r\nfiles/a.txt=a.txt\r\n"));
    const QByteArray before = ReadAll(list);
    {
        // Declined: nothing kept, the Windows rows are missing, one question per drive or share.
        ScriptedWindow win;
        win.dialogs.messageAnswers = {MsgResult::No, MsgResult::No};
        win.w->LoadPackList(list);
        QCOMPARE(win.dialogs.messages.size(), 2);
        QCOMPARE(win.dialogs.messages[0].style, YesNoQuestion);
        QVERIFY(win.dialogs.messages[0].text.contains("C:\\Work\\Viewer\\doc\\v.txt"));
        QVERIFY(win.dialogs.messages[1].text.contains("\\\\srv\\share"));
        QVERIFY(win.dialogs.fileDialogs.isEmpty());
        QCOMPARE(LoadedKeys::Saved(win.w->settings()), FileKeys::Mappings{});
        QVERIFY(FilesRead(*win.w));
        QCOMPARE(win.w->lsvFile->Rows().Count(), 4);
        QCOMPARE(RowAt(*win.w, 0).IconIndex, FileRows::MissingIcon);
        QVERIFY(RowAt(*win.w, 3).IconIndex != FileRows::MissingIcon);
    }
    {
        // Accepted, then the file dialog cancelled: still nothing kept.
        ScriptedWindow win;
        win.dialogs.messageAnswers = {MsgResult::Yes, MsgResult::No};
        win.dialogs.cancelFile();
        win.w->LoadPackList(list);
        QCOMPARE(LoadedKeys::Saved(win.w->settings()), FileKeys::Mappings{});
    }
    {
        // Accepted: the mapping is kept in the settings, not in the list.
        ScriptedWindow win;
        win.dialogs.messageAnswers = {MsgResult::Yes, MsgResult::No};
        win.dialogs.answerFile(path("work/Viewer/doc/v.txt"));
        win.w->LoadPackList(list);
        QCOMPARE(win.dialogs.fileDialogs.size(), 1);
        QVERIFY(FilesRead(*win.w));
        QVERIFY(RowAt(*win.w, 0).IconIndex != FileRows::MissingIcon);
        // The mapping covers C:\Work only; C:\Other stays missing, not asked twice.
        QCOMPARE(RowAt(*win.w, 1).SourcePath, "C:\\Other\\b.txt");
        QCOMPARE(win.dialogs.messages.size(), 2);
        QCOMPARE(ReadAll(list), before);
    }
    ScriptedWindow win;
    QCOMPARE(LoadedKeys::Saved(win.w->settings()), (FileKeys::Mappings{{"C:\\Work", path("work")}}));
}

void tst_Travel::freshnessOfRelativeKeys()
{
    // The installer was built before a.txt last changed; s.txt is older.
    Write(path("out/setup.exe"), "MZ", 1600000000);
    Write(path("product/files/a.txt"), "a", 1700000000);
    Write(path("shared/s.txt"), "s", 1500000000);
    const QString list = path("product/p.qrnl");
    QVERIFY(WriteAll(list, ("[FILE]\r\nfiles/a.txt=a.txt\r\n../shared/s.txt=s.txt\r\n[PACK]\r\nNAME=setup.exe\r\nPATH="
                            + path("out") + "\r\n").toUtf8()));
    ScriptedWindow win;
    win.w->LoadPackList(list);
    QVERIFY(FilesRead(*win.w));
    QCOMPARE(win.w->lsvFile->Rows().Count(), 2);
    QCOMPARE(win.w->lsvFile->Rows().Text(0, FileRows::ColNewer), "*");
    QCOMPARE(win.w->lsvFile->Rows().Text(1, FileRows::ColNewer), "");
}

void tst_Travel::exampleOpensWithEveryRowPresent()
{
    const QString list = QStringLiteral(QUORIN_EXAMPLE_DIR "/viewer.qrnl");
    if (!QFileInfo::exists(QStringLiteral(QUORIN_EXAMPLE_DIR "/bin/viewer.exe")))
        QSKIP("the example's program is not built (needs mingw-w64)");
    const QByteArray before = ReadAll(list);
    ScriptedWindow win;
    frmQuorin& w = *win.w;
    w.LoadPackList(list);
    QVERIFY(win.dialogs.messages.isEmpty());
    QVERIFY(FilesRead(w));
    QCOMPARE(w.lsvFile->Rows().Count(), 5);
    for (int i = 0; i < w.lsvFile->Rows().Count(); ++i)
        QVERIFY2(RowAt(w, i).IconIndex != FileRows::MissingIcon, qPrintable(RowAt(w, i).SourcePath));
    QVERIFY(w.lsvGroup->topLevelItemCount() > 0);
    QVERIFY(w.lsvClass->topLevelItemCount() > 0);
    QVERIFY(!w.txtTelop->toPlainText().isEmpty());
    // A copy elsewhere, saved back into its own folder, keeps its keys (the
    // empty PACK folder is filled from the start-up folder, as for any list).
    const QString copy = path("viewer");
    QCOMPARE(Run("cp", {"-a", QStringLiteral(QUORIN_EXAMPLE_DIR), copy}).exit, 0);
    ScriptedWindow other;
    other.w->LoadPackList(copy + "/viewer.qrnl");
    for (int i = 0; i < other.w->lsvFile->Rows().Count(); ++i)
        QVERIFY(RowAt(*other.w, i).SourcePath.startsWith(copy + u'/'));
    other.dialogs.answerFile(copy + "/viewer.qrnl");
    QVERIFY(other.w->SavePackList());
    QCOMPARE(SavedKeys(copy + "/viewer.qrnl"), SavedKeys(list));
    QCOMPARE(ReadAll(list), before);
}

QTEST_MAIN(tst_Travel)
#include "tst_travel.moc"
