// The extraction path dialog, driven without its modal loop: prepare, type,
// press OK or Cancel, read what it returns. The rows are only read; the
// window gives the path to them (tst_FileList).
#include "ScriptedDialogService.h"
#include "files/FileListView.h"
#include "files/frmMeltPath.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString BadChars = QStringLiteral("不正な文字が含まれています");
const QString BadStart = QStringLiteral("パスの入力が不正です");

// Four rows with the paths App, App, Doc and empty; rows 0, 2 and 3 selected.
struct Fixture {
    QWidget owner;
    FileListView list;
    ScriptedDialogService scripted;
    std::unique_ptr<frmMeltPath> dialog;

    Fixture()
    {
        const QStringList paths{"App", "App", "Doc", ""};
        for (int i = 0; i < paths.size(); ++i)
            list.Rows().SetExtractPath(list.Rows().Add(QStringLiteral("/f%1").arg(i), QStringLiteral("f%1").arg(i)), paths[i]);
        for (int i : {0, 2, 3})
            list.Select(i);
        list.SetCurrent(2);
        owner.setGeometry(100, 80, 800, 600);
        dialog = std::make_unique<frmMeltPath>(&owner, &list, scripted);
        dialog->Prepare();
    }
    QComboBox* combo() const { return dialog->findChild<QComboBox*>(QStringLiteral("cboPath")); }
    void Ok(const QString& typed)
    {
        combo()->setEditText(typed);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    const QStringList before{"App", "App", "Doc", ""};
    QStringList Paths() const
    {
        QStringList out;
        for (int i = 0; i < list.Rows().Count(); ++i)
            out << list.Rows().At(i).ExtractPath;
        return out;
    }
};

}  // namespace

class tst_frmMeltPath : public QObject {
    Q_OBJECT
private slots:
    void preparedFromRows();
    void ok_data();
    void ok();
    void cancelPathsChangeNothing_data();
    void cancelPathsChangeNothing();
    void enterInTheComboPressesOk();
    void centredOnOwner();
    void screenReaderHearsTheLabel();
};

// With a path in it, the box where the caret is is still called by its
// label, and the combo is labelled by it.
void tst_frmMeltPath::screenReaderHearsTheLabel()
{
    Fixture f;
    f.dialog->show();
    QCOMPARE(f.combo()->currentText(), QStringLiteral("Doc"));
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(f.combo()->lineEdit());
    QVERIFY(edit);
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("展開先パス"));
    QCOMPARE(edit->text(QAccessible::Value), QStringLiteral("Doc"));
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(f.combo());
    QVERIFY(combo);
    QStringList labels;
    for (const auto& [other, relation] : combo->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{QStringLiteral("展開先パス")});
}

void tst_frmMeltPath::preparedFromRows()
{
    Fixture f;
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("配置パス"));
    QComboBox* combo = f.combo();
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("App"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Doc"));
    // The edit text is the path of the row the list reports as selected.
    QCOMPARE(combo->currentText(), QStringLiteral("Doc"));
    QVERIFY(!f.dialog->Result());
}

void tst_frmMeltPath::ok_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("stored");
    QTest::newRow("MyApp\\Doc") << "MyApp\\Doc" << QString() << "MyApp\\Doc";
    QTest::newRow("spaces trimmed") << "  MyApp\\Doc  " << QString() << "MyApp\\Doc";
    QTest::newRow("empty clears") << "" << QString() << "";
    QTest::newRow("trailing backslash") << "Doc\\" << QString() << "Doc\\";
    QTest::newRow("star") << "a*b" << QString() << "a*b";
    QTest::newRow("dots after the first") << "a\\..\\b" << QString() << "a\\..\\b";
    QTest::newRow("tab is no space") << "\tDoc" << QString() << "\tDoc";
    QTest::newRow("\\Doc") << "\\Doc" << BadStart << "";
    QTest::newRow(".\\Doc") << ".\\Doc" << BadStart << "";
    QTest::newRow("..\\Doc") << "..\\Doc" << BadStart << "";
    QTest::newRow("space then backslash") << " \\Doc" << BadStart << "";
    QTest::newRow("C:\\Doc") << "C:\\Doc" << BadChars << "";
    QTest::newRow("Doc:1") << "Doc:1" << BadChars << "";
    QTest::newRow("a;b") << "a;b" << BadChars << "";
    QTest::newRow("a,b") << "a,b" << BadChars << "";
    QTest::newRow("a?b") << "a?b" << BadChars << "";
    QTest::newRow("a<b") << "a<b" << BadChars << "";
    QTest::newRow("a>b") << "a>b" << BadChars << "";
    QTest::newRow("a|b") << "a|b" << BadChars << "";
    QTest::newRow("a/b") << "a/b" << BadChars << "";
    QTest::newRow("double quote") << "a\"b" << BadChars << "";
    QTest::newRow("bad character tested first") << "\\a:b" << BadChars << "";
}

void tst_frmMeltPath::ok()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Fixture f;
    f.dialog->show();
    f.Ok(typed);
    if (message.isEmpty()) {
        QVERIFY(f.scripted.messages.isEmpty());
        QCOMPARE(f.dialog->Result(), std::optional<QString>(stored));
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.Paths(), f.before);
        return;
    }
    QCOMPARE(f.scripted.messages.size(), 1);
    QCOMPARE(f.scripted.messages.front().text, message);
    QCOMPARE(f.scripted.messages.front().style, 48);
    QCOMPARE(f.scripted.messages.front().title, QString());
    QVERIFY(!f.dialog->Result());
    QVERIFY(f.dialog->isVisible());
    // Still open for another try.
    f.Ok(QStringLiteral("Fixed"));
    QCOMPARE(f.dialog->Result(), std::optional<QString>(QStringLiteral("Fixed")));
    QCOMPARE(f.Paths(), f.before);
}

void tst_frmMeltPath::cancelPathsChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void tst_frmMeltPath::cancelPathsChangeNothing()
{
    QFETCH(QString, how);
    Fixture f;
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    f.combo()->setEditText(QStringLiteral("Other"));
    if (how == QLatin1String("cancel"))
        f.dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    else if (how == QLatin1String("esc"))
        QTest::keyClick(f.combo()->lineEdit(), Qt::Key_Escape);
    else
        f.dialog->close();
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(!f.dialog->Result());
}

void tst_frmMeltPath::enterInTheComboPressesOk()
{
    Fixture f;
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    f.combo()->setEditText(QStringLiteral("app"));
    QTest::keyClick(f.combo()->lineEdit(), Qt::Key_Return);
    // Taken as typed: no completion to "App", and not added to the list.
    QCOMPARE(f.dialog->Result(), std::optional<QString>(QStringLiteral("app")));
    QCOMPARE(f.combo()->count(), 2);
}

void tst_frmMeltPath::centredOnOwner()
{
    Fixture f;
    const QRect o = f.owner.frameGeometry();
    const QRect d = f.dialog->frameGeometry();
    QVERIFY(d.width() < o.width());
    QVERIFY(qAbs(d.center().x() - o.center().x()) <= 1);
    QVERIFY(qAbs(d.center().y() - o.center().y()) <= 1);
}

QTEST_MAIN(tst_frmMeltPath)
#include "tst_frmMeltPath.moc"
