// The pack list file as a whole: what a load refuses, what it reads and
// names, what a save leaves as it stood, and the build's record of its
// installer. Every fixture of tests/data saves back byte for byte.
#include "document/PackListFile.h"
#include "document/PackListWriter.h"
#include "outside/ProfileText.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(FileKeys::Mappings)

namespace {

// QUORIN_DATA_DIR is a string literal set by the build, so the tests find their fixtures from
// whatever folder they are started in.
const QString kData = QStringLiteral(QUORIN_DATA_DIR);

// Reads one file of the test data folder. An empty result ends the whole run, because Load accepts
// an empty file as an empty pack list and a missing fixture could otherwise pass unnoticed.
QByteArray Fixture(const QString& name)
{
    const QByteArray bytes = ReadAll(kData + u'/' + name);
    if (bytes.isEmpty())
        qFatal("missing fixture %s", qPrintable(name));
    return bytes;
}

// Gives the CP932 bytes the tests expect on disk. Text that CP932 cannot hold ends the run, so an
// expected value is not compared with characters lost in it.
QByteArray Cp932(const QString& text)
{
    QByteArray out;
    if (!ProfileText::Encode(text, ProfileText::Encoding::Cp932, &out))
        qFatal("not CP932: %s", qPrintable(text));
    return out;
}

// Turns the problems of a load into the text a user would read. The name passed is fixed as
// p.qrnl, so the expected lines do not depend on where the list really lies.
QStringList ProblemLines(const PackListFile::Loaded& loaded)
{
    QStringList out;
    for (const PackListReader::Problem& p : loaded.problems)
        out << PackListReader::ProblemText(QStringLiteral("p.qrnl"), p);
    return out;
}

// The edits a row of saveMerges makes to the document it loaded.
enum class Edit { Title, Emoji, DropFirstRow, UncheckAllButBox0, NewWindowTitle, InstallTitle, NoticeLine, Nothing };

}  // namespace

// Lets an Edit stand in a test table column and come back through QFETCH.
Q_DECLARE_METATYPE(Edit)

class tst_PackListFile : public QObject {
    Q_OBJECT
private slots:
    void everyFixtureSavesBackByteForByte();
    void handEditedListReadsAsTheOldReaderDid();
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row it added, so the two names must stay paired.
    void refusesWhatIsNoPackList_data();
    void refusesWhatIsNoPackList();
    void saveMerges_data();
    void saveMerges();
    void keysThatLookLikeSomethingElse_data();
    void keysThatLookLikeSomethingElse();
    void recordArchive_data();
    void recordArchive();
    void recordRefusesWhatIsNoPackList();
    void sourceState();
};

void tst_PackListFile::everyFixtureSavesBackByteForByte()
{
    // New fixtures are picked up by their extension; nothing here needs changing when one is
    // added.
    const QStringList fixtures = QDir(kData).entryList({QStringLiteral("*.qrnl")}, QDir::Files);
    // Without this a wrong data folder would give an empty list, the loop would not run and the
    // test would pass.
    QVERIFY(fixtures.size() >= 6);
    for (const QString& name : fixtures) {
        QTemporaryDir dir;
        const QByteArray original = Fixture(name);
        const QString list = dir.filePath(name);
        QVERIFY(WriteAll(list, original));
        const PackListFile::Loaded loaded = PackListFile::Load(list);
        QVERIFY2(loaded.ok, qPrintable(name + u' ' + loaded.reason));
        // Into another file, and over itself.
        const QString other = dir.filePath(QStringLiteral("again.qrnl"));
        // Both saves start from the same document and source. The new file comes first, so saving
        // over the original also shows that the first save left the source fit for another one.
        for (const QString& target : {other, list}) {
            const PackListFile::Saved saved = PackListFile::Save(loaded.doc, loaded.source, target);
            QVERIFY2(saved.ok, qPrintable(name + u' ' + saved.reason));
            QVERIFY(saved.encodingKept);
            // Compared as raw bytes, so a changed line end, blank or encoding fails even where the
            // list would read the same.
            QVERIFY2(ReadAll(target) == original, qPrintable(name + QStringLiteral(" -> ") + target));
        }
    }
}

void tst_PackListFile::handEditedListReadsAsTheOldReaderDid()
{
    const PackListFile::Loaded loaded = PackListFile::Load(kData + QStringLiteral("/hand-edited.qrnl"));
    QVERIFY(loaded.ok);
    const PackList& doc = loaded.doc;
    // The second and third rows have keys with brackets, one bare and one behind "./". The bare
    // one is read as an entry and not as a section header, and each key is kept as it is spelled.
    QCOMPARE(doc.Files, (QList<PackFile>{{"app/viewer.exe", "viewer.exe", ""},
                                         {"[old]/notes.txt", "notes.txt", "doc"},
                                         {"./[old]/more.txt", "more.txt", ""}}));
    QCOMPARE(doc.WindowTitle, "Viewer Setup");
    QCOMPARE(doc.InstallTitle, "Viewer 3");
    // The list has three $Flag lines, 11 to 13. Their bits are joined, and the last, abc, counts
    // as 0, so 0x0201 comes from the first two alone.
    QCOMPARE(doc.Flag, quint16(0x0201));
    // The entry for missing.exe stays in the document although no row of the list has that file;
    // the reader only reports it, as the last problem below shows.
    QCOMPARE(doc.Groups, (QList<GroupEntry>{{"Viewer", "Viewer", "viewer.exe", ""}, {"Viewer", "Gone", "missing.exe", ""}}));
    // A notice line keeps its leading blanks, unlike the single-line settings, where the reader
    // drops them.
    QCOMPARE(doc.Telop, "  indented line\r\n");
    QCOMPARE(doc.ArchiveFolder, "out");
    QCOMPARE(ProblemLines(loaded),
             (QStringList{"p.qrnl:1: 最初のセクションより前にある行です(この行は読みません): ; Edited by hand in a text editor, LF line ends",
                          "p.qrnl:6: 同じファイルがもう一度あります(3 行目のほうを使います): app/viewer.exe",
                          "p.qrnl:7: 「キー=値」の形ではありません(この行は読みません): not an entry",
                          "p.qrnl:12: $Flag がもう一度あります(11 行目とビットを合わせて読みます)",
                          "p.qrnl:13: $Flag がもう一度あります(11 行目とビットを合わせて読みます)",
                          "p.qrnl:13: $Flag の値が数ではありません(0 と読みます): abc",
                          "p.qrnl:14: $Class は [SET] では使われません([CLASS] か [GROUP] に書いてください)",
                          "p.qrnl:16: 知らないセクション [Custom] です(読みませんが、保存してもそのまま残ります)",
                          "p.qrnl:20: スタートメニューの項目のファイル「missing.exe」は一覧にありません"}));
}

void tst_PackListFile::refusesWhatIsNoPackList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");  // empty: a pack list

    // The length is given because the text has zero bytes in it; without it QByteArray would stop
    // at the first and keep three bytes.
    QByteArray program("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\x00\x00", 16);
    // The program also holds a proper [PACK] section, so finding a known section is not enough:
    // the binary content must be what refuses it.
    program += QByteArray(200, '\0') + "This program cannot be run in DOS mode.\r\n[PACK]\r\nNAME=x\r\n";
    QTest::newRow("a Windows program") << program << "パックリストではありません(テキストではなくバイナリのファイルです)";
    QTest::newRow("hello world") << QByteArray("hello world\n")
                                 << "パックリストではありません([FILE] や [PACK] などのセクションがひとつもありません)";
    QTest::newRow("only an unknown section") << QByteArray("[Other]\r\nx=1\r\n")
                                             << "パックリストではありません([FILE] や [PACK] などのセクションがひとつもありません)";
    // In CP932 the bytes 0x81 and 0x82 open a two-byte character whose second byte is at least
    // 0x40, so 0x20 and 0x21 cannot follow. In UTF-8 neither byte can start a character. The
    // [PACK] line does not rescue the file.
    QTest::newRow("bytes of no encoding the reader knows") << QByteArray("\x81\x20\r\n\x82\x21\r\n[PACK]\r\n")
                                                           << "パックリストではありません(UTF-8 としても CP932 としても読めないテキストです)";
    // Empty and blank files have no section either, yet they load, unlike "hello world" above.
    QTest::newRow("empty file: an empty pack list") << QByteArray("") << "";
    QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n") << "";
    QTest::newRow("a known section in other case") << QByteArray("[pack]\r\n") << "";
    // The counterpart of the row of unreadable bytes: a list with one bad line still loads.
    QTest::newRow("one bad line of a list") << Fixture(QStringLiteral("utf8-bad-byte.qrnl")) << "";
}

void tst_PackListFile::refusesWhatIsNoPackList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qrnl"));
    QVERIFY(WriteAll(path, bytes));

    const PackListFile::Loaded loaded = PackListFile::Load(path);
    // The empty reason of a row stands for success, so one column gives the expected result, the
    // message and whether the source may be written.
    QCOMPARE(loaded.ok, reason.isEmpty());
    QCOMPARE(loaded.reason, reason);
    QCOMPARE(loaded.source.Writable(), reason.isEmpty());
    if (reason.isEmpty())
        return;
    // Nothing writes into it: neither a save that picks it nor a build.
    PackList doc;
    // The document has content, so the refusal below cannot come from there being nothing to save.
    doc.WindowTitle = "x";
    // The source is a fresh one that knows nothing of the file, as when a user picks an existing
    // file for a new list. Save has to look at what lies at the target itself.
    const PackListFile::Saved saved = PackListFile::Save(doc, PackListSource(), path);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.reason, "上書きしません: " + reason);
    QString why;
    // The record gives the plain reason of the load, without the words about overwriting that Save
    // puts before it.
    QVERIFY(!PackListFile::RecordArchive(path, "setup.exe", dir.path(), {}, &why));
    QCOMPARE(why, reason);
    // Checked after both attempts, so neither may have touched the file before refusing.
    QCOMPARE(ReadAll(path), bytes);
}

void tst_PackListFile::saveMerges_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("kept");

    // The expected bytes are the fixture with one replacement, so any other line that moves or
    // changes fails the row.
    const QByteArray legacy = Fixture(QStringLiteral("legacy-cp932.qrnl"));
    QTest::newRow("CP932 CR LF: a title changed, one line new in CP932")
        << legacy << Edit::Title
        << QByteArray(legacy).replace(Cp932(QStringLiteral("$WindowTitle=ビューア セットアップ")),
                                      Cp932(QStringLiteral("$WindowTitle=新しい題")))
        << true;
    // CP932 has no emoji, so the save has to change the encoding of the whole list. The expected
    // bytes are the decoded text with one line changed, written as UTF-8 without a byte order
    // mark, and encodingKept must be false.
    QString asText = ProfileText::DecodeCp932(legacy);
    asText.replace(QStringLiteral("$Command=viewer.exe"), QStringLiteral("$Command=viewer.exe 😀"));
    QTest::newRow("CP932: an emoji typed, the list becomes UTF-8") << legacy << Edit::Emoji << asText.toUtf8() << false;

    // The fixture has an unknown key and a second [SET] section. Neither is part of the document,
    // so they survive only if the save works on the old lines instead of writing the list anew.
    const QByteArray control = Fixture(QStringLiteral("control-files.qrnl"));
    QTest::newRow("a row removed: unknown key and second [SET] stay where they stood")
        << control << Edit::DropFirstRow << QByteArray(control).replace("app/viewer.exe=viewer.exe\r\n", "") << true;

    // The two lines read as 1 | 256 = 0x0101, and the edit leaves 0x0001. The new value goes where
    // the first $Flag stood and the second line goes away; left in place, it would bring bit 256
    // back at the next load.
    QTest::newRow("$Flag lines become one when the boxes change")
        << QByteArray("[SET]\r\n$Flag=1\r\n$Command=c\r\n$Flag=256\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << Edit::UncheckAllButBox0
        << QByteArray("[SET]\r\n$Flag=1\r\n$Command=c\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << true;
    // Here the document still holds 0x0101, which is what the two lines give together, so they are
    // not joined into $Flag=257.
    QTest::newRow("$Flag lines that read as the boxes stay")
        << QByteArray("[SET]\r\n$Flag=1\r\n$Flag=256\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << Edit::Nothing
        << QByteArray("[SET]\r\n$Flag=1\r\n$Flag=256\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << true;
    QTest::newRow("a new key goes before the one after it in the order of writing")
        << QByteArray("[SET]\r\n$Command=c\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << Edit::NewWindowTitle
        << QByteArray("[SET]\r\n$WindowTitle=W\r\n$Command=c\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << true;
    // The changed line loses its two leading blanks but keeps its LF end. Only a line whose value
    // changed is written in the plain form.
    const QByteArray hand = Fixture(QStringLiteral("hand-edited.qrnl"));
    QTest::newRow("hand-edited LF list: the changed line written plain, the rest as it stood")
        << hand << Edit::InstallTitle << QByteArray(hand).replace("  $InstallTitle=Viewer 3\n", "$InstallTitle=Viewer 4\n")
        << true;
    QTest::newRow("a title of wide blanks stays as it stood")
        << QStringLiteral("[SET]\r\n$WindowTitle=\u3000\r\n[PACK]\r\nNAME=\r\nPATH=\r\n").toUtf8() << Edit::Nothing
        << QStringLiteral("[SET]\r\n$WindowTitle=\u3000\r\n[PACK]\r\nNAME=\r\nPATH=\r\n").toUtf8() << true;
    // The notice goes from "a" to "a" and "b". The line that stays keeps its key 0 and the new one
    // takes the next number, 1.
    QTest::newRow("a notice line added after the one that stays")
        << QByteArray("[TELOP]\r\n0=a\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << Edit::NoticeLine
        << QByteArray("[TELOP]\r\n0=a\r\n1=b\r\n[PACK]\r\nNAME=\r\nPATH=\r\n") << true;
}

void tst_PackListFile::saveMerges()
{
    QFETCH(QByteArray, before);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, after);
    QFETCH(bool, kept);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.qrnl"));
    QVERIFY(WriteAll(path, before));
    PackListFile::Loaded loaded = PackListFile::Load(path);
    QVERIFY(loaded.ok);
    // The edits go into a copy. Save gets the edited document together with the source as it was
    // loaded, and from the two it tells which lines have to change.
    PackList doc = loaded.doc;
    switch (edit) {
    case Edit::Title: doc.WindowTitle = QStringLiteral("新しい題"); break;
    case Edit::Emoji: doc.Command += QStringLiteral(" 😀"); break;
    case Edit::DropFirstRow: doc.Files.removeFirst(); break;
    // Clears every bit but the lowest, which turns the 0x0101 of that row into 0x0001.
    case Edit::UncheckAllButBox0: doc.Flag = 0x0001; break;
    case Edit::NewWindowTitle: doc.WindowTitle = "W"; break;
    case Edit::InstallTitle: doc.InstallTitle = "Viewer 4"; break;
    // Each line of the notice ends in CR LF, the last one too, so a new line can simply be
    // appended.
    case Edit::NoticeLine: doc.Telop += "b\r\n"; break;
    case Edit::Nothing: break;
    }
    const PackListFile::Saved saved = PackListFile::Save(doc, loaded.source, path);
    QVERIFY2(saved.ok, qPrintable(saved.reason));
    // False only in the row with the emoji; a save that changes the encoding still succeeds and
    // reports it here.
    QCOMPARE(saved.encodingKept, kept);
    QCOMPARE(ReadAll(path), after);
    // What was saved reads back as the document that was saved.
    const PackListFile::Loaded back = PackListFile::Load(path, doc);
    // The load was given the saved document to start from, since an empty PATH keeps the folder
    // already there. The other fields are cleared first and must come from the file.
    QCOMPARE(back.doc, doc);
}

// Folders beside the pack list whose names a naive writer would turn into
// a section header, a comment or blanks the reader drops: the row, and
// every row after it, reads back.
void tst_PackListFile::keysThatLookLikeSomethingElse_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line");  // the FILE line written; empty: refused
    // Written bare, the line would begin with "[" and could pass for a section header. The "./" in
    // front names the same file and moves the bracket off the start.
    QTest::newRow("[old]") << "[old]" << "./[old]/a.txt=a.txt";
    QTest::newRow("blank and [x]") << " [x]" << "./ [x]/a.txt=a.txt";
    // A bracket further in cannot open a section, so this path gets no "./".
    QTest::newRow("a[b]") << "a[b]" << "a[b]/a.txt=a.txt";
    QTest::newRow(";c") << ";c" << "./;c/a.txt=a.txt";
    QTest::newRow("blank lead") << " lead" << "./ lead/a.txt=a.txt";
    // The reader drops blanks around keys and values, so both sides need quotes to keep the blank
    // at the end of the name.
    QTest::newRow("trailing blank in the name") << "tail" << "\"tail/a.txt \"=\"a.txt \"";
    // The first "=" of a line ends its key, so no prefix can help a path that has one; the save
    // must refuse it.
    QTest::newRow("=x cannot be carried") << "=x" << "";
}

void tst_PackListFile::keysThatLookLikeSomethingElse()
{
    QFETCH(QString, folder);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.qrnl"));
    // The table has no column for the file name. The one row with a blank at the end of the name
    // is told by the blank and quote in its expected line.
    const QString name = line.contains(QStringLiteral("a.txt \"")) ? QStringLiteral("a.txt ") : QStringLiteral("a.txt");
    PackList doc;
    // The two plain rows come after the awkward one on purpose: had its line been read as a header
    // or a comment, they would be lost or reported.
    doc.Files = {{folder + u'/' + name, name, ""}, {"b.txt", "b.txt", ""}, {"sub/c.txt", "c.txt", "doc"}};
    const PackListFile::Saved saved = PackListFile::Save(doc, PackListSource(), path);
    if (line.isEmpty()) {
        QVERIFY(!saved.ok);
        QCOMPARE(saved.reason, "「=」などパックリストに書けない文字を含むパスがあります: =x/a.txt");
        // A refused save must not leave an empty or half-written file behind.
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QVERIFY2(saved.ok, qPrintable(saved.reason));
    QVERIFY2(ReadAll(path).startsWith(("[FILE]\r\n" + line + "\r\nb.txt=b.txt\r\n").toUtf8()), ReadAll(path).constData());
    const PackListFile::Loaded back = PackListFile::Load(path);
    QVERIFY(back.problems.isEmpty());
    QCOMPARE(back.doc.Files.size(), 3);
    QCOMPARE(back.doc.Files.value(0).Name, name);
    QCOMPARE(back.doc.Files.value(2), (PackFile{"sub/c.txt", "c.txt", "doc"}));
    // The key read names the same file as the row's.
    QCOMPARE(QDir::cleanPath(dir.filePath(back.doc.Files[0].SourcePath)), QDir::cleanPath(dir.filePath(folder + u'/' + name)));
}

// The build's record: only the NAME and PATH lines change, every other byte
// stays, and PATH keeps the list's own form.
void tst_PackListFile::recordArchive_data()
{
    QTest::addColumn<QByteArray>("before");  // {root}: the test folder
    QTest::addColumn<QString>("folder");     // below {root}
    QTest::addColumn<FileKeys::Mappings>("maps");
    QTest::addColumn<QByteArray>("after");

    // Blanks around "=", a doubled $Flag and an unknown section: a record that wrote the list anew
    // could tidy these, so they show that it does not.
    const QByteArray head = "[FILE]\nx.txt = x.txt \n[SET]\n$Flag=1\n$Flag=2\n[Zzz]\nq=1\n";
    QTest::newRow("same folder: PATH stays, NAME changes")
        << head + "[PACK]\nNAME=old.exe\nPATH=out\n" << "out" << FileKeys::Mappings{}
        << head + "[PACK]\nNAME=setup.exe\nPATH=out\n";
    QTest::newRow("relative PATH stays relative")
        << head + "[PACK]\nNAME=setup.exe\nPATH=out\n" << "dist/x" << FileKeys::Mappings{}
        << head + "[PACK]\nNAME=setup.exe\nPATH=dist/x\n";
    // The folder is written as "." because an empty PATH reads as no folder given and would leave
    // the earlier one in place.
    QTest::newRow("the list's own folder")
        << head + "[PACK]\nNAME=setup.exe\nPATH=out\n" << "" << FileKeys::Mappings{}
        << head + "[PACK]\nNAME=setup.exe\nPATH=.\n";
    // The [PACK] lines end in CR LF while the head ends in LF, so a replaced line must keep its
    // own line end and not the one used elsewhere in the list.
    QTest::newRow("absolute PATH: the new folder")
        << head + "[PACK]\r\nNAME=setup.exe\r\nPATH=/elsewhere\r\n" << "out" << FileKeys::Mappings{}
        << head + "[PACK]\r\nNAME=setup.exe\r\nPATH={root}/out\r\n";
    // C:\Work stands for {root}/build, so the folder {root}/build/Out2 is written back as
    // C:\Work\Out2 and the list still fits the Windows machine it names.
    QTest::newRow("Windows PATH through a mapping keeps its form")
        << head + "[PACK]\nNAME=setup.exe\nPATH=C:\\Work\\Out\n" << "build/Out2" << FileKeys::Mappings{{"C:\\Work", "{root}/build"}}
        << head + "[PACK]\nNAME=setup.exe\nPATH=C:\\Work\\Out2\n";
    QTest::newRow("Windows PATH without a mapping: the folder as it is")
        << head + "[PACK]\nNAME=setup.exe\nPATH=C:\\Work\\Out\n" << "out" << FileKeys::Mappings{}
        << head + "[PACK]\nNAME=setup.exe\nPATH={root}/out\n";
    // With no old PATH there is no form to keep, so the full folder is written.
    QTest::newRow("no PACK yet: added at the end in the list's line ends")
        << head << "out" << FileKeys::Mappings{} << head + "[PACK]\nNAME=setup.exe\nPATH={root}/out\n";
    const QByteArray legacy = Fixture(QStringLiteral("legacy-cp932.qrnl"));
    // The mapping turns {root}/出力2 into C:\作業\出力2, and the changed PATH line must be in CP932 like
    // the rest of the list.
    QTest::newRow("CP932 CR LF list stays CP932 CR LF")
        << legacy << QStringLiteral("出力2") << FileKeys::Mappings{{QStringLiteral("C:\\作業"), "{root}"}}
        << QByteArray(legacy)
               .replace("NAME=viewer_setup.exe", "NAME=setup.exe")
               .replace(Cp932(QStringLiteral("PATH=C:\\作業\\出力")), Cp932(QStringLiteral("PATH=C:\\作業\\出力2")));
}

void tst_PackListFile::recordArchive()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, folder);
    QFETCH(FileKeys::Mappings, maps);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QByteArray root = dir.path().toUtf8();
    // The temporary folder exists only now, so {root} is filled in here for the mappings and below
    // for the expected bytes.
    for (FileKeys::Mapping& m : maps)
        m.to.replace("{root}", dir.path());
    const QString list = dir.filePath(QStringLiteral("list.qrnl"));
    QVERIFY(WriteAll(list, before));
    QString why;
    // cleanPath also drops the slash left at the end when the folder of the row is empty.
    QVERIFY2(PackListFile::RecordArchive(list, "setup.exe", QDir::cleanPath(dir.path() + u'/' + folder), maps, &why),
             qPrintable(why));
    QCOMPARE(ReadAll(list), after.replace("{root}", root));
}

void tst_PackListFile::recordRefusesWhatIsNoPackList()
{
    QTemporaryDir dir;
    QString why;
    QVERIFY(!PackListFile::RecordArchive(dir.filePath("gone.qrnl"), "setup.exe", dir.path(), {}, &why));
    QCOMPARE(why, "パックリストがありません");
    // A record only changes a list that is there; it must not create one holding nothing but
    // [PACK].
    QVERIFY(!QFileInfo::exists(dir.filePath("gone.qrnl")));
}

void tst_PackListFile::sourceState()
{
    // A source made from nothing is Untitled and not writable; only a load or a save gives it a
    // file.
    QVERIFY(!PackListSource().Writable());
    QCOMPARE(PackListSource().state(), PackListSource::State::Untitled);
    QTemporaryDir dir;
    const QString list = dir.filePath("list.qrnl");
    QVERIFY(WriteAll(list, "[PACK]\r\n"));
    const PackListFile::Loaded loaded = PackListFile::Load(list);
    QCOMPARE(loaded.source.state(), PackListSource::State::Loaded);
    QVERIFY(loaded.source.Writable());
    QCOMPARE(loaded.source.path(), list);
    // Save returns a new source for the target. The caller must go on with that one, as
    // loaded.source still names the first file.
    const PackListFile::Saved saved = PackListFile::Save(loaded.doc, loaded.source, dir.filePath("other.qrnl"));
    QCOMPARE(saved.source.state(), PackListSource::State::Saved);
    QCOMPARE(saved.source.path(), dir.filePath("other.qrnl"));
    // What came from no file is never written back anywhere.
    QVERIFY(!PackListFile::LoadBytes("[PACK]\r\n").source.Writable());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the test class is declared in this source file.
QTEST_GUILESS_MAIN(tst_PackListFile)
#include "tst_PackListFile.moc"
