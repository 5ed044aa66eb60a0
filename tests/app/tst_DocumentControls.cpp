// The document and the window's controls: what ApplyDocument puts in,
// DocumentOf reads back out unchanged, and a second document replaces the
// first completely.
#include "ScriptedWindow.h"
#include "TestFiles.h"
#include "app/DocumentControls.h"
#include "app/frmQuorin.h"
#include "document/FlagWord.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// A document with every field set, the notice text holding what a plain-text
// round trip would lose or change.
PackList FullDocument(const QString& folder)
{
    PackList doc;
    doc.Files = {
        {QStringLiteral("sub/read me.txt"), QStringLiteral("read me.txt"), QString()},
        {folder + QStringLiteral("/-lead.dat"), QStringLiteral("-lead.dat"), QStringLiteral("Doc\\Help")},
        {QStringLiteral("\"quoted\" name."), QStringLiteral("\"quoted\" name."), QStringLiteral("Trailing.")},
        // Gone from disk, and a Windows key no mapping covers: both stay rows.
        {folder + QStringLiteral("/gone.bin"), QStringLiteral("gone.bin"), QStringLiteral("bin")},
        {QStringLiteral("C:\\Work\\app.exe"), QStringLiteral("app.exe"), QString()},
    };
    doc.WindowTitle = QStringLiteral("Quorin ビューア ");
    doc.InstallTitle = QStringLiteral("「ビューア」のセットアップ");
    doc.InstallDir = QStringLiteral("%PROGRAMFILES%\\Quorin");
    doc.Flag = FlagWord::Pack({true, false, true, false, false, true, false, true});
    doc.ClassTitle = QStringLiteral("関連付け\tタイトル");
    doc.AskRegist = true;
    doc.GroupTitle = QStringLiteral("Quorin");
    doc.Command = QStringLiteral("\"%INSTALLDIR%\\viewer.exe\" -first");
    doc.Classes = {{QStringLiteral(".qrnl"), QStringLiteral("パックリスト"), QStringLiteral("quorin.exe \"%1\""),
                    QStringLiteral("Quorin.PackList")},
                   {QStringLiteral(".txt"), QStringLiteral("テキスト"), QStringLiteral("viewer.exe"), QStringLiteral("Quorin.Text")}};
    doc.Groups = {{QStringLiteral("Quorin"), QStringLiteral("ビューア"), QStringLiteral("viewer.exe"), QString()},
                  {QStringLiteral("Quorin"), QStringLiteral("ヘルプ"), QStringLiteral("help\\index.html"), QStringLiteral("help.ico")}};
    doc.Telop = QStringLiteral("一行目\u00A0no-break\r\n二行目\u2028同じ行\r\n\r\n末尾の空白   \r\n  ");
    doc.ArchiveName = QStringLiteral("viewer_setup.exe");
    doc.ArchiveFolder = folder + QStringLiteral("/dist");
    return doc;
}

}  // namespace

class tst_DocumentControls : public QObject {
    Q_OBJECT
private slots:
    void documentComesBackOutUnchanged();
    void secondDocumentReplacesTheFirst();
};

void tst_DocumentControls::documentComesBackOutUnchanged()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Touch(folder.filePath(QStringLiteral("sub/read me.txt")));
    Touch(folder.filePath(QStringLiteral("-lead.dat")));
    Touch(folder.filePath(QStringLiteral("\"quoted\" name.")));
    const PackList doc = FullDocument(folder.path());

    ScriptedWindow win;
    ApplyDocument(*win.w, doc, folder.path(), {});
    QCOMPARE(win.w->lsvFile->Rows().Count(), int(doc.Files.size()));
    const PackList back = DocumentOf(*win.w, folder.path());
    QCOMPARE(back.Telop, doc.Telop);
    QCOMPARE(back.Files, doc.Files);
    QCOMPARE(back.Classes, doc.Classes);
    QCOMPARE(back.Groups, doc.Groups);
    QCOMPARE(back, doc);
}

void tst_DocumentControls::secondDocumentReplacesTheFirst()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ScriptedWindow win;
    ApplyDocument(*win.w, FullDocument(folder.path()), folder.path(), {});

    PackList empty;
    empty.ArchiveName = QStringLiteral("other.exe");
    empty.ArchiveFolder = folder.path();
    ApplyDocument(*win.w, empty, folder.path(), {});
    QCOMPARE(DocumentOf(*win.w, folder.path()), empty);

    // The same file listed twice is one row, in its first place.
    PackList twice;
    twice.Files = {{QStringLiteral("a.txt"), QStringLiteral("a.txt"), QStringLiteral("one")},
                   {QStringLiteral("b.txt"), QStringLiteral("b.txt"), QString()},
                   {folder.filePath(QStringLiteral("a.txt")), QStringLiteral("a.txt"), QStringLiteral("two")}};
    ApplyDocument(*win.w, twice, folder.path(), {});
    const PackList back = DocumentOf(*win.w, folder.path());
    QCOMPARE(back.Files, (QList<PackFile>{twice.Files[0], twice.Files[1]}));
}

QTEST_MAIN(tst_DocumentControls)
#include "tst_DocumentControls.moc"
