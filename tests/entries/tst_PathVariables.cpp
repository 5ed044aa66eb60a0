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
    void appended_data();
    void appended();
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
// chosen in order, and the text after. The variable always goes to the end.
void tst_PathVariables::appended_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("after");

    QTest::newRow("main: caret in the middle")
        << "main" << "txtInstallDir" << "C:\\App" << 3 << 0 << QList<int>{4} << "C:\\App%ProgramFiles%";
    QTest::newRow("dialog: caret in the middle")
        << "dialog" << "txtField2" << "C:\\App" << 3 << 0 << QList<int>{4} << "C:\\App%ProgramFiles%";
    QTest::newRow("main: selection is kept, not replaced")
        << "main" << "txtCommand" << "run.exe" << 0 << 3 << QList<int>{0} << "run.exe%WORK%";
    QTest::newRow("dialog: selection is kept, not replaced")
        << "dialog" << "txtField3" << "icon.ico" << 0 << 8 << QList<int>{5} << "icon.ico%Search%";
    QTest::newRow("main: twice gives twice")
        << "main" << "txtInstallDir" << "" << 0 << 0 << QList<int>{1, 1} << "%WinDir%%WinDir%";
    QTest::newRow("dialog: twice gives twice")
        << "dialog" << "txtField0" << "x" << 0 << 0 << QList<int>{1, 1} << "x%WinDir%%WinDir%";
    QTest::newRow("main: every item in turn")
        << "main" << "txtWindowTitle" << "" << 0 << 0 << QList<int>{0, 1, 2, 3, 4, 5}
        << "%WORK%%WinDir%%SystemDir%%WinRoot%%ProgramFiles%%Search%";
}

void tst_PathVariables::appended()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, selectionLength);
    QFETCH(QList<int>, items);
    QFETCH(QString, after);

    EntryWindow w;
    std::unique_ptr<frmInput> dialog;
    QWidget* host = w.window.get();
    if (window == QLatin1String("dialog")) {
        dialog = w.Dialog(QStringLiteral("Class"));
        dialog->Prepare(std::nullopt);
        host = dialog.get();
    } else {
        w.window->SelectPage(QStringLiteral("Set"));
    }
    Activate(host);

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
    QCOMPARE(line->cursorPosition(), int(after.size()));
    QVERIFY(!line->hasSelectedText());
    if (window == QLatin1String("main"))
        QVERIFY(w.window->DataChanged(line));  // counts as an edit, like typing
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
