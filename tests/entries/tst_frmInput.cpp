// The entry dialog: its two kinds, the checks of the OK button and what it
// returns; and how the Edit commands of the main window put what it returns
// into their lists.
#include "EntryTestKit.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;

class tst_frmInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void kinds_data();
    void kinds();
    void centredOnOwner();

    void okChecks_data();
    void okChecks();
    void selectAllOnFocus();

    void addAppendsAtEnd();
    void addTwiceGivesEqualRows();
    void modifyChangesInPlace_data();
    void modifyChangesInPlace();
    void cancelChangesNothing_data();
    void cancelChangesNothing();

    void editCommand_data();
    void editCommand();

    void savedAndLoadedBack();
};

void tst_frmInput::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Shows the dialog without a modal loop and waits until it has the focus, so
// focus events reach its boxes as they do for the user.
static void ShowActive(frmInput& dialog)
{
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

void tst_frmInput::kinds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("Group") << "Group" << "メニュー登録"
                           << QStringList{"メニュー(Group)", "タイトル(Title)", "ファイル(name)", "アイコン(name2)"};
    QTest::newRow("Class") << "Class" << "関連付け"
                           << QStringList{"拡張子(ext)", "説明(title)", "ファイル(name)", "登録キー(key)"};
}

void tst_frmInput::kinds()
{
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QStringList, labels);
    EntryWindow w;
    auto dialog = w.Dialog(page);
    dialog->Prepare(std::nullopt);
    QCOMPARE(dialog->Kind(), EntryWindow::KindOf(page));
    QCOMPARE(dialog->windowTitle(), caption);
    for (int i = 0; i < 4; ++i) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblField%1").arg(i));
        QCOMPARE(label->text(), labels[i]);
        // Whatever the font, the caption fits and its box sits beside it.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        const QRect box = dialog->txtField[size_t(i)]->geometry();
        QVERIFY(box.left() > label->geometry().right());
        QCOMPARE(box.top(), label->geometry().top());
    }
    QVERIFY(!dialog->Result());
}

void tst_frmInput::centredOnOwner()
{
    EntryWindow w;
    w.window->setGeometry(40, 30, 901, 677);
    auto dialog = w.Dialog(QStringLiteral("Group"));
    dialog->Prepare(std::nullopt);
    const QPoint ownerCentre = w.window->frameGeometry().center();
    const QPoint centre = dialog->frameGeometry().center();
    // Halving whole twips may drop up to a pixel on each axis.
    QVERIFY2(qAbs(centre.x() - ownerCentre.x()) <= 1 && qAbs(centre.y() - ownerCentre.y()) <= 1,
             qPrintable(QStringLiteral("dialog centre %1,%2 owner centre %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(ownerCentre.x()).arg(ownerCentre.y())));
}

// One table for every outcome of the OK button: accepted with what the row
// holds, or refused with which message and which box gets the focus.
void tst_frmInput::okChecks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::addColumn<int>("focusBox");
    QTest::addColumn<QStringList>("boxesAfter");

    const QString missing = QStringLiteral("入力が足りません");
    const QString comma = QStringLiteral("「,」(カンマ)は入力できません");

    QTest::newRow("Group, empty icon accepted")
        << "Group" << QStringList{"Tools", "Viewer", "%WORK%\\view.exe", ""} << "" << -1
        << QStringList{"Tools", "Viewer", "%WORK%\\view.exe", ""};
    QTest::newRow("Class, empty key refused")
        << "Class" << QStringList{"txt", "Text", "view.exe", ""} << missing << 3
        << QStringList{"txt", "Text", "view.exe", ""};
    QTest::newRow("Class, all four accepted")
        << "Class" << QStringList{"txt", "Text", "view.exe", "Quorin.txt"} << "" << -1
        << QStringList{"txt", "Text", "view.exe", "Quorin.txt"};
    QTest::newRow("spaces only count as empty and are emptied")
        << "Group" << QStringList{"Tools", "   ", "view.exe", ""} << missing << 1
        << QStringList{"Tools", "", "view.exe", ""};
    QTest::newRow("first two empty: the first box")
        << "Group" << QStringList{"", " ", "view.exe", "icon.ico"} << missing << 0
        << QStringList{"", "", "view.exe", "icon.ico"};
    QTest::newRow("file missing on Class")
        << "Class" << QStringList{"txt", "Text", "  ", "key"} << missing << 2
        << QStringList{"txt", "Text", "", "key"};
    QTest::newRow("outer spaces trimmed, inner kept")
        << "Class" << QStringList{" txt ", "  Plain text", "my view.exe  ", " key "} << "" << -1
        << QStringList{"txt", "Plain text", "my view.exe", "key"};
    QTest::newRow("only spaces are trimmed, not tabs")
        << "Group" << QStringList{"\tTools", "Viewer", "view.exe", "\t"} << "" << -1
        << QStringList{"\tTools", "Viewer", "view.exe", "\t"};
    QTest::newRow("comma refused")
        << "Group" << QStringList{"Tools", "Viewer", "view.exe,x", ""} << comma << 2
        << QStringList{"Tools", "Viewer", "view.exe,x", ""};
    QTest::newRow("comma refused in the optional icon")
        << "Group" << QStringList{"Tools", "Viewer", "view.exe", "a.ico,0"} << comma << 3
        << QStringList{"Tools", "Viewer", "view.exe", "a.ico,0"};
    QTest::newRow("comma: the first box holding one")
        << "Class" << QStringList{"txt", "Text, plain", "view.exe", "k,ey"} << comma << 1
        << QStringList{"txt", "Text, plain", "view.exe", "k,ey"};
    QTest::newRow("missing is reported before a comma")
        << "Class" << QStringList{"t,xt", "Text", "view.exe", ""} << missing << 3
        << QStringList{"t,xt", "Text", "view.exe", ""};
}

void tst_frmInput::okChecks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(int, focusBox);
    QFETCH(QStringList, boxesAfter);

    EntryWindow w;
    QTreeWidget* list = w.List(page);
    AddRow(list, {"old", "row", "kept", "as is"});
    auto dialog = w.Dialog(page);
    dialog->Prepare(std::nullopt);
    ShowActive(*dialog);
    Fill(*dialog, typed);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);

    for (int i = 0; i < 4; ++i)
        QCOMPARE(dialog->txtField[size_t(i)]->text(), boxesAfter[i]);
    // The dialog only returns the entry; the window's list stays as it was.
    QCOMPARE(AllRows(list), (Rows{{"old", "row", "kept", "as is"}}));
    if (message.isEmpty()) {
        QVERIFY(w.dialogs.messages.isEmpty());
        QVERIFY(dialog->Result());
        QCOMPARE(TextsOf(*dialog->Result()), boxesAfter);
        QVERIFY(!dialog->isVisible());
    } else {
        QCOMPARE(w.dialogs.messages.size(), 1);
        QCOMPARE(w.dialogs.messages[0].text, message);
        QCOMPARE(w.dialogs.messages[0].style, 48);
        QCOMPARE(w.dialogs.messages[0].title, QString());
        QCOMPARE(QApplication::focusWidget(), dialog->txtField[size_t(focusBox)]);
        QCOMPARE(dialog->txtField[size_t(focusBox)]->selectedText(), boxesAfter[focusBox]);
        QVERIFY(!dialog->Result());
        QVERIFY(dialog->isVisible());
    }
}

void tst_frmInput::selectAllOnFocus()
{
    EntryWindow w;
    auto dialog = w.Dialog(QStringLiteral("Group"));
    dialog->Prepare(EntryOf({"Tools", "Viewer", "view.exe", "view.ico"}));
    ShowActive(*dialog);
    // Focus that arrives by any route, not only by Tab, selects the whole text.
    for (int i : {2, 0, 3}) {
        QLineEdit* box = dialog->txtField[size_t(i)];
        box->setCursorPosition(1);
        dialog->cmdCancel->setFocus(Qt::OtherFocusReason);
        box->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), box->text());
    }
    // Typing then replaces it.
    QTest::keyClicks(dialog->txtField[3], QStringLiteral("new.ico"));
    QCOMPARE(dialog->txtField[3]->text(), QStringLiteral("new.ico"));
}

// Add through the window: the entry goes to the end, the selection stays.
void tst_frmInput::addAppendsAtEnd()
{
    EntryWindow w;
    QTreeWidget* list = w.window->lsvClass;
    AddRow(list, {"txt", "Text", "view.exe", "k1"});
    QTreeWidgetItem* selected = AddRow(list, {"doc", "Document", "edit.exe", "k2"});
    AddRow(list, {"log", "Log", "view.exe", "k3"});
    list->setCurrentItem(selected);
    w.window->SelectPage(QStringLiteral("Class"));

    QStringList shown;
    w.AnswerEntriesWith([&shown](frmInput& dialog) {
        for (QLineEdit* box : dialog.txtField)
            shown << box->text();
        Fill(dialog, {"ini", "Settings", "edit.exe", "k4"});
        dialog.cmdOK->click();
    });
    QVERIFY(w.window->ShowInput(0));

    QCOMPARE(shown, (QStringList{"", "", "", ""}));
    QCOMPARE(w.windows.entryRequests.size(), 1);
    QVERIFY(w.windows.entryRequests[0].kind == EntryKind::Class);
    QVERIFY(!w.windows.entryRequests[0].current);
    QCOMPARE(AllRows(list), (Rows{{"txt", "Text", "view.exe", "k1"},
                                  {"doc", "Document", "edit.exe", "k2"},
                                  {"log", "Log", "view.exe", "k3"},
                                  {"ini", "Settings", "edit.exe", "k4"}}));
    QCOMPARE(list->topLevelItem(1), selected);
    QVERIFY(selected->isSelected());
}

void tst_frmInput::addTwiceGivesEqualRows()
{
    EntryWindow w;
    w.window->SelectPage(QStringLiteral("Group"));
    const QStringList entry{"Tools", "Viewer", "view.exe", ""};
    w.AnswerEntriesWith([entry](frmInput& dialog) {
        Fill(dialog, entry);
        dialog.cmdOK->click();
    });
    QVERIFY(w.window->ShowInput(0));
    QVERIFY(w.window->ShowInput(0));
    QCOMPARE(AllRows(w.window->lsvGroup), (Rows{entry, entry}));
}

void tst_frmInput::modifyChangesInPlace_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("Group") << "Group";
    QTest::newRow("Class") << "Class";
}

// Modify through the window: the dialog shows the selected row, and what it
// returns replaces that row and no other.
void tst_frmInput::modifyChangesInPlace()
{
    QFETCH(QString, page);
    EntryWindow w;
    QTreeWidget* list = w.List(page);
    AddRow(list, {"a0", "a1", "a2", "a3"});
    QTreeWidgetItem* target = AddRow(list, {"b0", "b1", "b2", "b3"});
    AddRow(list, {"c0", "c1", "c2", "c3"});
    list->setCurrentItem(target);
    w.window->SelectPage(page);

    QStringList shown;
    w.AnswerEntriesWith([&shown](frmInput& dialog) {
        for (QLineEdit* box : dialog.txtField)
            shown << box->text();
        dialog.txtField[1]->setText(QStringLiteral("new title"));
        dialog.txtField[3]->setText(QStringLiteral(" new 3 "));
        dialog.cmdOK->click();
    });
    QVERIFY(w.window->ShowInput(1));

    QCOMPARE(shown, (QStringList{"b0", "b1", "b2", "b3"}));
    QVERIFY(w.windows.entryRequests[0].kind == EntryWindow::KindOf(page));
    QCOMPARE(list->topLevelItem(1), target);
    QCOMPARE(AllRows(list), (Rows{{"a0", "a1", "a2", "a3"}, {"b0", "new title", "b2", "new 3"}, {"c0", "c1", "c2", "c3"}}));
}

void tst_frmInput::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("mode");
    QTest::newRow("cancel button, modify") << "button" << 1;
    QTest::newRow("Esc, modify") << "esc" << 1;
    QTest::newRow("close box, modify") << "close" << 1;
    QTest::newRow("cancel button, add") << "button" << 0;
    QTest::newRow("Esc, add") << "esc" << 0;
}

void tst_frmInput::cancelChangesNothing()
{
    QFETCH(QString, how);
    QFETCH(int, mode);
    EntryWindow w;

    auto dialog = w.Dialog(QStringLiteral("Group"));
    dialog->Prepare(mode == 1 ? std::optional<Entry>(EntryOf({"Tools", "Viewer", "view.exe", "view.ico"})) : std::nullopt);
    ShowActive(*dialog);
    Fill(*dialog, {"Other", "Editor", "edit.exe", "edit.ico"});
    if (how == QLatin1String("button"))
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(dialog->txtField[0], Qt::Key_Escape);
    else
        dialog->close();

    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->Result());
    QVERIFY(w.dialogs.messages.isEmpty());
}

// Through the main window's Edit commands: the command sets Changed only
// when the dialog was confirmed.
void tst_frmInput::editCommand_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("changedBefore");
    QTest::addColumn<bool>("changedAfter");
    QTest::addColumn<Rows>("rowsAfter");

    const QStringList existing{"txt", "Text", "view.exe", "k1"};
    const QStringList typed{"doc", "Document", "edit.exe", "k2"};
    QTest::newRow("add confirmed on Class") << "Class" << 0 << true << false << true << Rows{existing, typed};
    QTest::newRow("add cancelled") << "Class" << 0 << false << false << false << Rows{existing};
    QTest::newRow("modify confirmed") << "Class" << 1 << true << false << true << Rows{typed};
    QTest::newRow("modify cancelled, unchanged document") << "Class" << 1 << false << false << false << Rows{existing};
    QTest::newRow("modify cancelled, changed document") << "Class" << 1 << false << true << true << Rows{existing};
    QTest::newRow("add confirmed on Group") << "Group" << 0 << true << false << true << Rows{existing, typed};
}

void tst_frmInput::editCommand()
{
    QFETCH(QString, page);
    QFETCH(int, command);
    QFETCH(bool, confirm);
    QFETCH(bool, changedBefore);
    QFETCH(bool, changedAfter);
    QFETCH(Rows, rowsAfter);

    EntryWindow w;
    QTreeWidget* list = w.List(page);
    list->setCurrentItem(AddRow(list, {"txt", "Text", "view.exe", "k1"}));
    w.window->SelectPage(page);
    w.window->setChanged(changedBefore);
    w.window->UpdateCommands();
    QVERIFY(w.window->mnuE[size_t(command)]->isEnabled());

    w.AnswerEntriesWith([confirm](frmInput& dialog) {
        Fill(dialog, {"doc", "Document", "edit.exe", "k2"});
        (confirm ? dialog.cmdOK : dialog.cmdCancel)->click();
    });
    w.window->mnuE_Click(command);

    QCOMPARE(w.windows.opened, QStringList{"frmInput"});
    QCOMPARE(w.window->Changed(), changedAfter);
    QCOMPARE(AllRows(list), rowsAfter);
    QVERIFY(w.dialogs.messages.isEmpty());
}

// Entries made in the dialog, including what the path-variable menu put in,
// come back unchanged from the pack list file and in their order.
void tst_frmInput::savedAndLoadedBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("entries.qrnl"));

    EntryWindow w;
    const auto enter = [&w](const QString& page, int command, const QStringList& typed, int variableInto) {
        w.window->SelectPage(page);
        w.window->UpdateCommands();
        const qsizetype asked = w.windows.entryRequests.size();
        w.AnswerEntriesWith([typed, variableInto](frmInput& dialog) {
            ShowActive(dialog);
            Fill(dialog, typed);
            dialog.txtField[size_t(variableInto)]->setFocus(Qt::OtherFocusReason);
            // The box selected its text on the focus; the variable goes after it.
            QTest::keyClick(dialog.txtField[size_t(variableInto)], Qt::Key_End);
            dialog.mnuP[0]->trigger();
            dialog.cmdOK->click();
        });
        w.window->mnuE_Click(command);
        QCOMPARE(w.windows.entryRequests.size(), asked + 1);
    };
    enter(QStringLiteral("Group"), 0, {"Quorin", " ビューア ", "viewer.exe", ""}, 2);
    enter(QStringLiteral("Group"), 0, {"Quorin", "ヘルプ", "help\\index.html", "help.ico"}, 3);
    w.window->lsvGroup->setCurrentItem(w.window->lsvGroup->topLevelItem(0));
    enter(QStringLiteral("Group"), 1, {"Quorin ツール", "ビューア", "viewer.exe", ""}, 1);
    enter(QStringLiteral("Class"), 0, {".qrnl", "パックリスト", "quorin.exe \"%1\"", "Quorin.PackList"}, 0);
    QVERIFY(w.dialogs.messages.isEmpty());
    const Rows groups{{"Quorin ツール", "ビューア%WORK%", "viewer.exe", ""},
                      {"Quorin", "ヘルプ", "help\\index.html", "help.ico%WORK%"}};
    const Rows classes{{".qrnl%WORK%", "パックリスト", "quorin.exe \"%1\"", "Quorin.PackList"}};
    QCOMPARE(AllRows(w.window->lsvGroup), groups);
    QCOMPARE(AllRows(w.window->lsvClass), classes);

    w.dialogs.answerFile(path);
    QVERIFY(w.window->SavePackList());
    QVERIFY(!w.window->Changed());

    EntryWindow reopened;
    reopened.window->LoadPackList(path);
    // The list holds none of the files the entries point to; the load says
    // so once, and of nothing else.
    QCOMPARE(reopened.dialogs.messages.size(), 1);
    const QStringList said = reopened.dialogs.messages[0].text.split(u'\n').mid(1);
    QCOMPARE(said.size(), 2);
    for (const QString& line : said)
        QVERIFY2(line.contains(QStringLiteral("は一覧にありません")), qPrintable(line));
    QCOMPARE(AllRows(reopened.window->lsvGroup), groups);
    QCOMPARE(AllRows(reopened.window->lsvClass), classes);
}

QTEST_MAIN(tst_frmInput)
#include "tst_frmInput.moc"
