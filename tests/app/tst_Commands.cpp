// Commands of the main window: which are enabled where, the Edit commands
// and the list events that reach them.
#include "ModalWait.h"
#include "ScriptedWindow.h"
#include "app/frmQuorin.h"
#include "app/StatusPanels.h"
#include "files/FileRows.h"
#include "outside/RecentFileList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Window : ScriptedWindow {
    Window() { w->show(); }

    QTreeWidget* list(const QString& page) const
    {
        return page == "File" ? w->lsvFile : page == "Group" ? w->lsvGroup : page == "Class" ? w->lsvClass : nullptr;
    }
    void addRows(QTreeWidget* list, int n) const
    {
        for (int i = 0; i < n; ++i) {
            const QString text = QStringLiteral("row%1").arg(i + 1);
            if (list == w->lsvFile)
                FileRows::Add(list, QStringLiteral("/src/") + text, text);
            else
                list->addTopLevelItem(new QTreeWidgetItem(QStringList{text, "t", "f", "k"}));
        }
    }
    QStringList texts(QTreeWidget* list) const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
};

}  // namespace

class tst_Commands : public QObject {
    Q_OBJECT
private slots:
    void enabling_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("rowsOnPage");
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<int>("fileRows");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("modifyDelete");
        QTest::addColumn<bool>("pack");
        QTest::newRow("File, empty") << "File" << 0 << false << 0 << true << false << false;
        QTest::newRow("File, rows, none selected") << "File" << 2 << false << 0 << true << false << true;
        QTest::newRow("File, row selected") << "File" << 2 << true << 0 << true << true << true;
        QTest::newRow("Group, empty, files") << "Group" << 0 << false << 1 << true << false << true;
        QTest::newRow("Group, row selected") << "Group" << 3 << true << 0 << true << true << false;
        QTest::newRow("Class, row selected, files") << "Class" << 1 << true << 2 << true << true << true;
        QTest::newRow("Set, files") << "Set" << 0 << false << 2 << false << false << true;
        QTest::newRow("Telop, no files") << "Telop" << 0 << false << 0 << false << false << false;
    }
    void enabling()
    {
        QFETCH(QString, page);
        QFETCH(int, rowsOnPage);
        QFETCH(bool, selectRow);
        QFETCH(int, fileRows);
        Window win;
        if (QTreeWidget* l = win.list(page)) {
            win.addRows(l, rowsOnPage);
            if (selectRow)
                l->topLevelItem(0)->setSelected(true);
        }
        if (page != "File")
            win.addRows(win.w->lsvFile, fileRows);
        win.w->SelectPage(page);
        QTEST(win.w->buttons["Add"]->isEnabled(), "add");
        QTEST(win.w->mnuE[0]->isEnabled(), "add");
        QTEST(win.w->buttons["Modify"]->isEnabled(), "modifyDelete");
        QTEST(win.w->buttons["Delete"]->isEnabled(), "modifyDelete");
        QTEST(win.w->mnuE[1]->isEnabled(), "modifyDelete");
        QTEST(win.w->mnuE[2]->isEnabled(), "modifyDelete");
        QTEST(win.w->buttons["Pack"]->isEnabled(), "pack");
        QTEST(win.w->mnuF[3]->isEnabled(), "pack");
        for (const char* always : {"Open", "Save", "Tree"})
            QVERIFY(win.w->buttons[always]->isEnabled());
    }

    void deleteRemovesSelectedRowsInOrder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("File") << "File";
        QTest::newRow("Group") << "Group";
        QTest::newRow("Class") << "Class";
    }
    void deleteRemovesSelectedRowsInOrder()
    {
        QFETCH(QString, page);
        Window win;
        QTreeWidget* l = win.list(page);
        win.addRows(l, 5);
        win.w->SelectPage(page);
        for (int i : {0, 2, 4})
            l->topLevelItem(i)->setSelected(true);
        win.w->UpdateCommands();
        QVERIFY(!win.w->Changed());
        win.w->tlbUnQuorin_ButtonClick("Delete");
        QCOMPARE(win.texts(l), (QStringList{"row2", "row4"}));
        QVERIFY(win.w->Changed());
        if (l == win.w->lsvFile) {
            // The key index follows: the removed paths are gone, the kept ones found.
            QVERIFY(!FileRows::Find(l, "/src/row1"));
            QCOMPARE(FileRows::Find(l, "/src/row4"), l->topLevelItem(1));
        }
    }

    // Del on many selected rows: one removal from the list's model, not one
    // per row (each costs a pass over the list), the kept rows in their order
    // and the current row where a row-by-row delete would leave it.
    void deleteTakesTheSelectedRowsInOnePass_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("currentAfter");
        QTest::newRow("File, current kept") << "File" << 1 << "row2";
        QTest::newRow("File, current removed") << "File" << 2 << "row4";
        QTest::newRow("Group, current last and removed") << "Group" << 598 << "row598";
        QTest::newRow("Class, current removed") << "Class" << 0 << "row2";
    }
    void deleteTakesTheSelectedRowsInOnePass()
    {
        QFETCH(QString, page);
        QFETCH(int, current);
        QFETCH(QString, currentAfter);
        Window win;
        QTreeWidget* l = win.list(page);
        win.addRows(l, 599);
        win.w->SelectPage(page);
        l->setCurrentItem(l->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
        QStringList kept;
        for (int i = 0; i < 599; ++i) {
            // Every row at an even position goes, the last one too.
            if (i % 2 == 0)
                l->topLevelItem(i)->setSelected(true);
            else
                kept << l->topLevelItem(i)->text(0);
        }
        QSignalSpy removals(l->model(), &QAbstractItemModel::rowsRemoved);
        win.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
        l->setFocus();
        win.w->UpdateCommands();
        QTest::keyClick(l, Qt::Key_Delete);
        QCOMPARE(removals.size(), 1);
        QCOMPARE(win.texts(l), kept);
        QVERIFY(l->currentItem());
        QCOMPARE(l->currentItem()->text(0), currentAfter);
        QCOMPARE(l->selectedItems(), QList<QTreeWidgetItem*>{l->currentItem()});
        QVERIFY(win.w->Changed());
        if (l == win.w->lsvFile) {
            QVERIFY(!FileRows::Find(l, "/src/row1"));
            QCOMPARE(FileRows::Find(l, "/src/row599"), nullptr);
            QCOMPARE(FileRows::Find(l, "/src/row598"), l->topLevelItem(298));
        }
    }

    void deleteWithoutSelectionStillMarksChanged()
    {
        Window win;
        win.addRows(win.w->lsvFile, 2);
        win.w->DeleteSelectedRows(win.w->lsvFile);
        QCOMPARE(win.texts(win.w->lsvFile).size(), 2);
        QVERIFY(win.w->Changed());
    }

    void deleteKeyEditsTheNoticeTextOnTheTelopPage()
    {
        Window win;
        win.addRows(win.w->lsvFile, 1);
        win.w->lsvFile->topLevelItem(0)->setSelected(true);
        win.w->SelectPage("Telop");
        win.w->txtTelop->setPlainText("abc");
        win.w->activateWindow();
        win.w->txtTelop->setFocus();
        QTextCursor c = win.w->txtTelop->textCursor();
        c.setPosition(0);
        win.w->txtTelop->setTextCursor(c);
        QTest::keyClick(win.w->txtTelop, Qt::Key_Delete);
        QCOMPARE(win.w->txtTelop->toPlainText(), QStringLiteral("bc"));
        QCOMPARE(win.w->lsvFile->topLevelItemCount(), 1);
    }

    void enterOpensModifyByListRules_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("File, plain") << "File" << int(Qt::NoModifier) << true;
        QTest::newRow("File, Shift") << "File" << int(Qt::ShiftModifier) << true;
        QTest::newRow("Class, Ctrl") << "Class" << int(Qt::ControlModifier) << true;
        QTest::newRow("Group, plain") << "Group" << int(Qt::NoModifier) << true;
        QTest::newRow("Group, Shift") << "Group" << int(Qt::ShiftModifier) << false;
        QTest::newRow("Group, Alt") << "Group" << int(Qt::AltModifier) << false;
    }
    void enterOpensModifyByListRules()
    {
        QFETCH(QString, page);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        Window win;
        QTreeWidget* l = win.list(page);
        win.addRows(l, 2);
        win.w->SelectPage(page);
        l->setCurrentItem(l->topLevelItem(1));
        win.w->UpdateCommands();
        QTest::keyClick(l, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        const QString dialog = page == "File" ? QStringLiteral("frmMeltPath") : QStringLiteral("frmInput");
        QCOMPARE(win.windows.opened, opens ? QStringList{dialog} : QStringList());
    }

    void doubleClickOnAnEmptyListDoesNothing()
    {
        Window win;
        QTest::mouseDClick(win.w->lsvFile->viewport(), Qt::LeftButton);
        QCOMPARE(win.windows.opened, QStringList());
        QVERIFY(!win.w->Changed());
    }

    void rightButtonPopsUpTheEditItemsAsTheyStand()
    {
        Window win;
        win.addRows(win.w->lsvGroup, 2);
        win.w->SelectPage("Group");
        QList<bool> enabled;
        QStringList captions;
        WhenShown<QMenu>([&](QMenu* popup) {
            for (QAction* a : popup->actions())
                captions << a->text(), enabled << a->isEnabled();
            popup->close();
        });
        const QRect first = win.w->lsvGroup->visualItemRect(win.w->lsvGroup->topLevelItem(0));
        QTest::mousePress(win.w->lsvGroup->viewport(), Qt::RightButton, {}, first.center());
        QCOMPARE(captions, (QStringList{"追加(&A)", "変更(&M)", "削除(&D)"}));
        // The press selected the row under the pointer before the menu opened.
        QCOMPARE(enabled, (QList<bool>{true, true, true}));
    }

    void checkBoxesMarkTheDocumentChanged()
    {
        Window win;
        win.w->SelectPage("Set");
        win.w->chkFlag[0]->setChecked(true);
        QVERIFY(win.w->Changed());
        win.w->chkFlag[4]->setChecked(true);
        QVERIFY(win.w->chkFlag[0]->isChecked() && win.w->chkFlag[4]->isChecked());
        win.w->ClearChanged();
        win.w->chkAskRegist->setChecked(true);
        win.w->chkAskRegist->setChecked(false);
        QVERIFY(win.w->Changed());
    }

    void textEditsShowAtThePageSwitchAndNeverClearIt()
    {
        Window win;
        win.w->SelectPage("Set");
        QTest::keyClicks(win.w->txtWindowTitle, "Setup");
        QVERIFY(!win.w->Changed());
        win.w->SelectPage("Group");
        QVERIFY(win.w->Changed());
        win.w->SelectPage("File");
        QVERIFY(win.w->Changed());
    }

    void keepLhaToggleLeavesTheSavePanel()
    {
        Window win;
        win.w->mnuF_Click(4);
        QVERIFY(win.w->KeepLha());
        QVERIFY(!win.w->Changed());
        win.w->setChanged(true);
        win.w->mnuF_Click(4);
        QVERIFY(!win.w->KeepLha());
        QVERIFY(win.w->Changed());
    }

    void pathVariablesOnlyOnTheSetPage()
    {
        Window win;
        for (const char* page : {"File", "Set", "Group", "Class", "Telop"}) {
            win.w->SelectPage(page);
            emit win.w->mnuPath->aboutToShow();
            for (QAction* a : win.w->mnuP)
                QCOMPARE(a->isEnabled(), QString(page) == "Set");
        }
    }

    // Every item where it always stood, 新規作成 first; the shortcuts.
    void fileMenuItemsInOrder()
    {
        Window win;
        win.w->recent().AddFile(QStringLiteral("/lists/a.qrnl"));
        QStringList items;
        for (QAction* a : win.w->mnuFile->actions()) {
            if (a->isVisible())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text() + u' ' + a->shortcut().toString());
        }
        QCOMPARE(items, (QStringList{"新規作成(&N) Ctrl+N", "開く(&O) Ctrl+O", "保存(&S) Ctrl+S", "-", "自己解凍書庫作成 ",
                                     "LHAファイルを残す ", "-", "/lists/a.qrnl（見つかりません） ", "-", "終了(&Q) Ctrl+Q"}));
        QCOMPARE(win.w->mnuFile->actions().indexOf(win.w->mnuF[frmQuorin::FileNew]), 0);
        QCOMPARE(win.w->mnuFile->actions().indexOf(win.w->mnuF[frmQuorin::FileOpen]), 1);
    }

    void aboutBoxNamesTheProgram()
    {
        Window win;
        QApplication::setApplicationVersion("1.0.0");
        win.w->mnuH_Click(0);
        QCOMPARE(win.dialogs.aboutBoxes, 1);
        QVERIFY(!win.dialogs.aboutName.isEmpty());
        QCOMPARE(win.dialogs.aboutVersion, QStringLiteral("1.0.0"));
    }
};

QTEST_MAIN(tst_Commands)
#include "tst_Commands.moc"
