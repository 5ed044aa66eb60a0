// The path-variable menus of the main window and of the entry dialog.
#include "EntryTestKit.h"

#include "entries/PathVariables.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

class tst_PathVariables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void captions_data();
    void captions();
    void inserted_data();
    void inserted();
    void insertedThroughTheMenu_data();
    void insertedThroughTheMenu();
    void noTextNoChange_data();
    void noTextNoChange();
    void mainWindowEnabling_data();
    void mainWindowEnabling();
};

void tst_PathVariables::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

static void Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The window that takes the variable, shown and active: the main window on
// its Set page, or a new entry dialog of the page.
static QWidget* ShownHost(EntryWindow& w, const QString& window, const QString& page, std::unique_ptr<frmInput>& dialog)
{
    QWidget* host = w.window.get();
    if (window == QLatin1String("dialog")) {
        dialog = w.Dialog(page);
        dialog->Prepare(std::nullopt);
        host = dialog.get();
    } else {
        w.window->SelectPage(QStringLiteral("Set"));
    }
    Activate(host);
    return host;
}

void tst_PathVariables::captions_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("entry dialog") << "dialog";
}

void tst_PathVariables::captions()
{
    QFETCH(QString, window);
    EntryWindow w;
    auto dialog = w.Dialog(QStringLiteral("Group"));
    QWidget* host = window == QLatin1String("main") ? static_cast<QWidget*>(w.window.get()) : dialog.get();
    auto* menu = host->findChild<QMenu*>(QStringLiteral("mnuPath"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("パス変数(&P)"));
    const QStringList expected{"%WORK%", "%WinDir%", "%SystemDir%", "%WinRoot%", "%ProgramFiles%", "%Search%"};
    QCOMPARE(menu->actions().size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(host->findChild<QAction*>(QStringLiteral("mnuP%1").arg(i))->text(), expected[i]);
    if (window == QLatin1String("dialog")) {
        // The dialog's items have no enabling of their own: always usable,
        // although the main window's are off on the Group page. Both menus
        // are opened for real, the main window's first, so items shared
        // with it, or an enabling of the dialog's own, would show here.
        Activate(w.window.get());
        QTest::keyClick(w.window.get(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(w.window->mnuPath->isVisible());
        for (QAction* a : w.window->mnuPath->actions())
            QVERIFY(!a->isEnabled());
        QTest::keyClick(w.window->mnuPath, Qt::Key_Escape);
        QTRY_VERIFY(!w.window->mnuPath->isVisible());
        dialog->Prepare(std::nullopt);
        Activate(dialog.get());
        auto* bar = dialog->findChild<QMenuBar*>();
        QVERIFY(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        for (QAction* a : menu->actions())
            QVERIFY(a->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
    }
}

// Each row: the box, its text and caret (and selection) before, the items
// chosen in order, the text after and where the caret is then. The variable
// goes in at the caret as typing would put it, in place of a selection.
void tst_PathVariables::inserted_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("main: caret in the middle")
        << "main" << "txtInstallDir" << "C:\\App" << 3 << 0 << QList<int>{4} << "C:\\%ProgramFiles%App" << 17;
    QTest::newRow("dialog: caret in the middle")
        << "dialog" << "txtField2" << "C:\\App" << 3 << 0 << QList<int>{4} << "C:\\%ProgramFiles%App" << 17;
    QTest::newRow("main: caret at the end")
        << "main" << "txtCommand" << "%WORK%" << 6 << 0 << QList<int>{0} << "%WORK%%WORK%" << 12;
    QTest::newRow("main: caret at the start")
        << "main" << "txtCommand" << "\\bin\\run.exe" << 0 << 0 << QList<int>{0} << "%WORK%\\bin\\run.exe" << 6;
    QTest::newRow("main: a selection is replaced")
        << "main" << "txtCommand" << "run.exe" << 0 << 3 << QList<int>{0} << "%WORK%.exe" << 6;
    QTest::newRow("dialog: the whole text selected is replaced")
        << "dialog" << "txtField3" << "icon.ico" << 0 << 8 << QList<int>{5} << "%Search%" << 8;
    QTest::newRow("main: twice gives twice")
        << "main" << "txtInstallDir" << "" << 0 << 0 << QList<int>{1, 1} << "%WinDir%%WinDir%" << 16;
    QTest::newRow("dialog: twice at the start gives twice before the text")
        << "dialog" << "txtField0" << "x" << 0 << 0 << QList<int>{1, 1} << "%WinDir%%WinDir%x" << 16;
    QTest::newRow("main: every item in turn")
        << "main" << "txtWindowTitle" << "" << 0 << 0 << QList<int>{0, 1, 2, 3, 4, 5}
        << "%WORK%%WinDir%%SystemDir%%WinRoot%%ProgramFiles%%Search%" << 56;
}

void tst_PathVariables::inserted()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, selectionLength);
    QFETCH(QList<int>, items);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    EntryWindow w;
    std::unique_ptr<frmInput> dialog;
    QWidget* host = ShownHost(w, window, QStringLiteral("Class"), dialog);

    auto* line = host->findChild<QLineEdit*>(box);
    QVERIFY(line);
    line->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), line);
    line->setText(before);
    line->setSelection(caret, selectionLength);
    if (!selectionLength)
        line->setCursorPosition(caret);
    if (window == QLatin1String("main"))
        w.window->setDataChanged(line, false);

    auto* menu = host->findChild<QMenu*>(QStringLiteral("mnuPath"));
    emit menu->aboutToShow();
    for (int i : items) {
        auto* item = host->findChild<QAction*>(QStringLiteral("mnuP%1").arg(i));
        QVERIFY(item->isEnabled());
        item->trigger();
    }

    QCOMPARE(line->text(), after);
    QCOMPARE(line->cursorPosition(), caretAfter);
    QVERIFY(!line->hasSelectedText());
    if (window == QLatin1String("main"))
        QVERIFY(w.window->DataChanged(line));  // counts as an edit, like typing
}

// The user's way: the caret put into the text by a click, the menu opened
// from the keyboard and an item chosen there. Leaving the menu gives the
// focus back to the box, which must not select its text on the way.
void tst_PathVariables::insertedThroughTheMenu_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::newRow("main window") << "main" << "txtInstallDir";
    QTest::newRow("entry dialog") << "dialog" << "txtField2";
}

void tst_PathVariables::insertedThroughTheMenu()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    EntryWindow w;
    std::unique_ptr<frmInput> dialog;
    QWidget* host = ShownHost(w, window, QStringLiteral("Group"), dialog);
    auto* line = host->findChild<QLineEdit*>(box);
    QVERIFY(line);
    line->setText(QStringLiteral("C:\\App\\bin"));
    // Into the box (the dialog selects it all), then the caret moved to
    // between "C:\" and "App" by the arrow keys.
    line->setFocus(Qt::TabFocusReason);
    QTest::keyClick(line, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(line, Qt::Key_Right);
    QCOMPARE(line->cursorPosition(), 3);
    QVERIFY(!line->hasSelectedText());

    auto* menu = host->findChild<QMenu*>(QStringLiteral("mnuPath"));
    QTest::keyClick(host, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    // %WinDir% is the second item.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    if (menu->activeAction() != host->findChild<QAction*>(QStringLiteral("mnuP1")))
        QTest::keyClick(menu, Qt::Key_Up);
    QCOMPARE(menu->activeAction(), host->findChild<QAction*>(QStringLiteral("mnuP1")));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(line->text(), QStringLiteral("C:\\%WinDir%App\\bin"));
    QCOMPARE(line->cursorPosition(), 11);
    QVERIFY(!line->hasSelectedText());
}

// Focus on a control without text: choosing any item changes no text.
void tst_PathVariables::noTextNoChange_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focus");
    QTest::newRow("dialog, OK button") << "dialog" << "cmdOK";
    QTest::newRow("dialog, Cancel button") << "dialog" << "cmdCancel";
    QTest::newRow("main, check box") << "main" << "chkFlag0";
}

void tst_PathVariables::noTextNoChange()
{
    QFETCH(QString, window);
    QFETCH(QString, focus);

    EntryWindow w;
    AddRow(w.window->lsvGroup, {"Tools", "Viewer", "view.exe", "view.ico"})->setSelected(true);
    std::unique_ptr<frmInput> dialog;
    QWidget* host = w.window.get();
    if (window == QLatin1String("dialog")) {
        dialog = w.Dialog(QStringLiteral("Group"));
        dialog->Prepare(EntryOf({"Tools", "Viewer", "view.exe", "view.ico"}));
        host = dialog.get();
    } else {
        w.window->SelectPage(QStringLiteral("Set"));
        w.window->txtInstallDir->setText(QStringLiteral("C:\\App"));
        w.window->txtCommand->setText(QStringLiteral("run.exe"));
    }
    Activate(host);
    const QList<QLineEdit*> boxes = host->findChildren<QLineEdit*>();
    QStringList textsBefore;
    for (QLineEdit* b : boxes)
        textsBefore << b->text();
    QVERIFY(textsBefore.join(QString()).size() > 0);

    QWidget* target = host->findChild<QWidget*>(focus);
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    emit host->findChild<QMenu*>(QStringLiteral("mnuPath"))->aboutToShow();
    for (int i = 0; i < 6; ++i)
        host->findChild<QAction*>(QStringLiteral("mnuP%1").arg(i))->trigger();

    QStringList textsAfter;
    for (QLineEdit* b : boxes)
        textsAfter << b->text();
    QCOMPARE(textsAfter, textsBefore);
    QCOMPARE(QApplication::focusWidget(), target);
}

void tst_PathVariables::mainWindowEnabling_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("File") << "File" << false;
    QTest::newRow("Set") << "Set" << true;
    QTest::newRow("Group") << "Group" << false;
    QTest::newRow("Class") << "Class" << false;
    QTest::newRow("Telop") << "Telop" << false;
}

void tst_PathVariables::mainWindowEnabling()
{
    QFETCH(QString, page);
    QFETCH(bool, enabled);
    EntryWindow w;
    // Open the menu on the other kind of page first, so a state left over
    // from the last opening would show.
    w.window->SelectPage(enabled ? QStringLiteral("File") : QStringLiteral("Set"));
    emit w.window->mnuPath->aboutToShow();
    w.window->SelectPage(page);
    emit w.window->mnuPath->aboutToShow();
    for (QAction* item : w.window->mnuP)
        QCOMPARE(item->isEnabled(), enabled);
}

QTEST_MAIN(tst_PathVariables)
#include "tst_PathVariables.moc"
