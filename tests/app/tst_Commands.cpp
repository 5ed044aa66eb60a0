// Commands of the main window: which are enabled where, the Edit commands
// and the list events that reach them.
#include "ModalWait.h"
#include "ScriptedWindow.h"
#include "app/frmQuorin.h"
#include "app/StatusPanels.h"
#include "files/FileRows.h"
#include "outside/RecentFileList.h"
#include "files/FileListView.h"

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

// The three lists alike, through their models: the file list holds its rows
// in a model of its own, the entry lists are item widgets.
struct Window : ScriptedWindow {
    Window() { w->show(); }

    QTreeView* list(const QString& page) const
    {
        return page == "File"    ? static_cast<QTreeView*>(w->lsvFile)
               : page == "Group" ? static_cast<QTreeView*>(w->lsvGroup)
               : page == "Class" ? static_cast<QTreeView*>(w->lsvClass)
                                 : nullptr;
    }
    void addRows(QTreeView* list, int n) const
    {
        for (int i = 0; i < n; ++i) {
            const QString text = QStringLiteral("row%1").arg(i + 1);
            if (list == w->lsvFile)
                w->lsvFile->Rows().Add(QStringLiteral("/src/") + text, text);
            else
                static_cast<QTreeWidget*>(list)->addTopLevelItem(new QTreeWidgetItem(QStringList{text, "t", "f", "k"}));
        }
    }
    static QStringList texts(const QTreeView* list)
    {
        QStringList out;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            out << list->model()->index(i, 0).data().toString();
        return out;
    }
    static void select(QTreeView* list, int row)
    {
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QStringList selectedTexts(const QTreeView* list)
    {
        QStringList out;
        for (const QModelIndex& at : list->selectionModel()->selectedRows())
            out << at.data().toString();
        return out;
    }
};

// The pages that show a list, as rows of a test's table.
void PagesWithLists()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("File") << "File";
    QTest::newRow("Group") << "Group";
    QTest::newRow("Class") << "Class";
}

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
        if (QTreeView* l = win.list(page)) {
            win.addRows(l, rowsOnPage);
            if (selectRow)
                win.select(l, 0);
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

    void deleteRemovesSelectedRowsInOrder_data() { PagesWithLists(); }
    void deleteRemovesSelectedRowsInOrder()
    {
        QFETCH(QString, page);
        Window win;
        QTreeView* l = win.list(page);
        win.addRows(l, 5);
        win.w->SelectPage(page);
        for (int i : {0, 2, 4})
            win.select(l, i);
        win.w->UpdateCommands();
        QVERIFY(!win.w->Changed());
        win.w->tlbUnQuorin_ButtonClick("Delete");
        QCOMPARE(win.texts(l), (QStringList{"row2", "row4"}));
        QVERIFY(win.w->Changed());
        if (l == win.w->lsvFile) {
            // The key index follows: the removed paths are gone, the kept ones found.
            QCOMPARE(win.w->lsvFile->Rows().Find("/src/row1"), -1);
            QCOMPARE(win.w->lsvFile->Rows().Find("/src/row4"), 1);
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
        QTreeView* l = win.list(page);
        win.addRows(l, 599);
        win.w->SelectPage(page);
        l->selectionModel()->setCurrentIndex(l->model()->index(current, 0), QItemSelectionModel::NoUpdate);
        QStringList kept;
        for (int i = 0; i < 599; ++i) {
            // Every row at an even position goes, the last one too.
            if (i % 2 == 0)
                win.select(l, i);
            else
                kept << QStringLiteral("row%1").arg(i + 1);
        }
        QSignalSpy removals(l->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(l->model(), &QAbstractItemModel::modelReset);
        win.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
        l->setFocus();
        win.w->UpdateCommands();
        QTest::keyClick(l, Qt::Key_Delete);
        QCOMPARE(removals.size() + resets.size(), 1);
        QCOMPARE(win.texts(l), kept);
        QVERIFY(l->currentIndex().isValid());
        QCOMPARE(l->currentIndex().siblingAtColumn(0).data().toString(), currentAfter);
        QCOMPARE(win.selectedTexts(l), QStringList{currentAfter});
        QVERIFY(win.w->Changed());
        if (l == win.w->lsvFile) {
            const FileRows& rows = win.w->lsvFile->Rows();
            QCOMPARE(rows.Find("/src/row1"), -1);
            QCOMPARE(rows.Find("/src/row599"), -1);
            QCOMPARE(rows.Find("/src/row598"), 298);
        }
    }

    // Nothing removed is nothing to save.
    void deleteWithNothingRemovedLeavesTheDocument_data() { PagesWithLists(); }
    void deleteWithNothingRemovedLeavesTheDocument()
    {
        QFETCH(QString, page);
        Window win;
        win.addRows(win.list(page), 2);
        win.w->SelectPage(page);
        win.w->DeleteSelectedRows(win.list(page));
        QCOMPARE(win.texts(win.list(page)).size(), 2);
        QVERIFY(!win.w->Changed());
    }

    // However a row was chosen (here by the arrow keys alone), Modify and
    // Delete follow at once: one Enter opens Modify, Del deletes.
    void keyboardSelectionDrivesTheCommands_data() { PagesWithLists(); }
    void keyboardSelectionDrivesTheCommands()
    {
        QFETCH(QString, page);
        Window win;
        QTreeView* l = win.list(page);
        win.addRows(l, 3);
        win.w->SelectPage(page);
        win.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
        l->setFocus();
        QVERIFY(!win.w->buttons["Modify"]->isEnabled());
        QTest::keyClick(l, Qt::Key_Down);
        QCOMPARE(win.selectedTexts(l).size(), 1);
        QVERIFY(win.w->buttons["Modify"]->isEnabled());
        QVERIFY(win.w->mnuE[2]->isEnabled());
        QTest::keyClick(l, Qt::Key_Return);
        const QString dialog = page == "File" ? QStringLiteral("frmMeltPath") : QStringLiteral("frmInput");
        QCOMPARE(win.windows.opened, QStringList{dialog});
        QTest::keyClick(l, Qt::Key_Delete);
        QCOMPARE(win.texts(l).size(), 2);
        QVERIFY(win.w->Changed());
    }

    void deleteKeyEditsTheNoticeTextOnTheTelopPage()
    {
        Window win;
        win.addRows(win.w->lsvFile, 1);
        win.select(win.w->lsvFile, 0);
        win.w->SelectPage("Telop");
        win.w->txtTelop->setPlainText("abc");
        win.w->activateWindow();
        win.w->txtTelop->setFocus();
        QTextCursor c = win.w->txtTelop->textCursor();
        c.setPosition(0);
        win.w->txtTelop->setTextCursor(c);
        QTest::keyClick(win.w->txtTelop, Qt::Key_Delete);
        QCOMPARE(win.w->txtTelop->toPlainText(), QStringLiteral("bc"));
        QCOMPARE(win.w->lsvFile->Rows().Count(), 1);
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
        QTreeView* l = win.list(page);
        win.addRows(l, 2);
        win.w->SelectPage(page);
        l->selectionModel()->setCurrentIndex(l->model()->index(1, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
