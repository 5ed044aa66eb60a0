// The layout rule: the controls follow the window's size, step by step.
#include "ScriptedDialogService.h"
#include "FilesRead.h"
#include "ScriptedWindow.h"
#include "app/StatusPanels.h"
#include "app/TabStrip.h"
#include "outside/Twips.h"
#include "app/frmQuorin.h"

#include <QAccessible>
#include <QCheckBox>
#include <QStyleHints>
#include <QTabBar>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class tst_Layout : public QObject {
    Q_OBJECT
    ScriptedDialogService dialogs;
    std::unique_ptr<frmQuorin> w;

    QWidget* PageOf(const QString& key) const
    {
        return key == "File"    ? static_cast<QWidget*>(w->lsvFile)
               : key == "Set"   ? w->picSet
               : key == "Group" ? static_cast<QWidget*>(w->lsvGroup)
               : key == "Class" ? static_cast<QWidget*>(w->lsvClass)
                                : static_cast<QWidget*>(w->txtTelop);
    }
    // Opens the path-variable menu with its mnemonic and picks an item with
    // the arrow keys and Enter, as from the keyboard.
    void ChoosePathVariable(int index)
    {
        QTest::keyClick(w.get(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(w->mnuPath->isVisible());
        for (int i = 0; i < index; ++i)
            QTest::keyClick(w->mnuPath, Qt::Key_Down);
        QTest::keyClick(w->mnuPath, Qt::Key_Return);
        QTRY_VERIFY(!w->mnuPath->isVisible());
    }

private slots:
    void init()
    {
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        w = std::make_unique<frmQuorin>(s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() { w.reset(); }

    void designedSizeStacksTheBars()
    {
        QWidget* client = w->centralWidget();
        QCOMPARE(client->width(), TwipsToPixels(w.get(), 11445));
        const int hc = w->clbQuorin->height();
        QCOMPARE(w->stbExe->geometry(), QRect(0, hc, client->width(), w->stbExe->height()));
        QCOMPARE(w->tbsQuorin->y(), hc + w->stbExe->height());
        QCOMPARE(w->tbsQuorin->width(), client->width());
        QCOMPARE(w->tbsQuorin->geometry().bottom() + 1, w->stbQuorin->y());
        QCOMPARE(w->stbQuorin->geometry().bottom() + 1, client->height());
        // Every page fills the inside of the tab strip, visible or not.
        for (QWidget* page : {static_cast<QWidget*>(w->lsvFile), w->picSet, static_cast<QWidget*>(w->lsvGroup),
                              static_cast<QWidget*>(w->lsvClass), static_cast<QWidget*>(w->txtTelop)})
            QCOMPARE(page->geometry(), w->tbsQuorin->ClientArea());
    }

    void tooSmallKeepsTheTabStripThenLaysOutAgain()
    {
        const QRect before = w->tbsQuorin->geometry();
        w->resize(200, 40);
        QTest::qWait(0);
        QCOMPARE(w->tbsQuorin->height(), before.height());
        w->resize(900, 700);
        QTest::qWait(0);
        QCOMPARE(w->tbsQuorin->width(), w->centralWidget()->width());
        QCOMPARE(w->tbsQuorin->geometry().bottom() + 1, w->stbQuorin->y());
    }

    // In a small window the Set page stays inside the tab strip, clear of
    // the lower status bar, and scrolls to the control that takes the focus.
    void smallWindowScrollsTheSetPage()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->resize(420, 330);
        QTest::qWait(0);
        w->SelectPage("Set");
        QVERIFY(w->tbsQuorin->geometry().contains(w->picSet->geometry()));
        QVERIFY(w->picSet->geometry().bottom() < w->stbQuorin->y());
        auto* area = qobject_cast<QAbstractScrollArea*>(w->picSet);
        QVERIFY(area);
        // Whole rows in view; a box wider than a small window shows in part.
        const auto seen = [area](QWidget* c) {
            const QRect r(c->mapTo(area->viewport(), QPoint(0, 0)), c->size());
            const QRect v = area->viewport()->rect();
            return r.top() >= v.top() && r.bottom() <= v.bottom() && r.intersects(v);
        };
        QVERIFY(!seen(w->txtCommand));
        w->txtGroupTitle->setFocus();
        QTest::keyClick(w->txtGroupTitle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtCommand);
        QVERIFY(seen(w->txtCommand));
        // The uninstall entry's two boxes come last, labelled.
        QTest::keyClick(w->txtCommand, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtVersion);
        QTest::keyClick(w->txtVersion, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtPublisher);
        QCOMPARE(w->txtVersion->accessibleName(), QStringLiteral("バージョン"));
        QCOMPARE(w->txtPublisher->accessibleName(), QStringLiteral("発行元"));
        // Back at the designed size, everything shows without scrolling.
        w->resize(TwipsToPixels(w.get(), 11445), TwipsToPixelsY(w.get(), 11445) + w->menuBar()->height());
        QTest::qWait(0);
        for (QWidget* c : {static_cast<QWidget*>(w->txtWindowTitle), static_cast<QWidget*>(w->txtPublisher)})
            QVERIFY(seen(c));
    }

    // Offscreen, minimising sends no resize, so the sizes a platform reports
    // while the window is an icon (a client area of nothing) are given here
    // by hand: the layout must step over them and return whole.
    void minimiseAndRestore()
    {
        const QSize normal = w->size();
        const QRect strip = w->tbsQuorin->geometry();
        const QRect pages = w->tbsQuorin->ClientArea();
        const QRect lower = w->stbQuorin->geometry();
        w->showMinimized();
        for (const QSize iconic : {QSize(0, 0), QSize(160, 0), QSize(0, 24)}) {
            w->resize(iconic);
            QTest::qWait(0);
            for (QWidget* c : {static_cast<QWidget*>(w->tbsQuorin), static_cast<QWidget*>(w->stbExe),
                               static_cast<QWidget*>(w->stbQuorin), static_cast<QWidget*>(w->lsvFile)})
                QVERIFY2(c->width() >= 0 && c->height() >= 0, qPrintable(c->objectName()));
            QCOMPARE(w->tbsQuorin->height(), strip.height());
        }
        w->showNormal();
        w->resize(normal);
        QTest::qWait(0);
        QCOMPARE(w->tbsQuorin->geometry(), strip);
        QCOMPARE(w->tbsQuorin->ClientArea(), pages);
        QCOMPARE(w->lsvFile->geometry(), pages);
        QCOMPARE(w->stbQuorin->geometry(), lower);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void everyControlHasAnAccessibleName()
    {
        QStringList unnamed;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const bool named = qobject_cast<QLineEdit*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QTreeWidget*>(c) ||
                               qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QToolButton*>(c) ||
                               dynamic_cast<StatusPanels*>(c) || dynamic_cast<StatusPanels*>(c->parentWidget());
            // Qt's own parts are left out, but not a button the user can
            // press, such as the toolbar's one for the buttons without room.
            if (!named || (c->objectName().startsWith(QLatin1String("qt_")) && !qobject_cast<QToolButton*>(c)))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(c->metaObject()->className()), c->objectName());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // The panels' contents reach a screen reader: the caption says which
    // panel it is, the text what it holds now.
    void statusPanelsSpeakWhatTheyShow()
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath("setup.exe");
        const QString file = dir.filePath("a.txt");
        const QString list = dir.filePath("list.qrnl");
        for (const QString& path : {exe, file}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (path == exe)
                QVERIFY(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
        }
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[FILE]\r\n%1=a.txt\r\n[PACK]\r\nNAME=setup.exe\r\nPATH=%2\r\n").arg(file, dir.path()).toUtf8());
        f.close();

        ScriptedWindow win(list);
        win.w->show();
        QVERIFY(FilesRead(*win.w));  // the notice follows the read of the rows
        const auto spoken = [&](StatusPanels* bar, const char* key) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(bar->Panel(key));
            return a ? std::pair{a->text(QAccessible::Name), a->text(QAccessible::Description)} : std::pair<QString, QString>{};
        };
        const struct { StatusPanels* bar; const char* key; QString name; QString description; } rows[] = {
            {win.w->stbExe, "ExeName", QStringLiteral("自己解凍ファイル：") + exe, exe},
            {win.w->stbExe, "ExeDate", QStringLiteral("自己解凍ファイルの更新日時：2001/02/03 04:05:06"),
             QStringLiteral("2001/02/03 04:05:06")},
            {win.w->stbQuorin, "FileName", QStringLiteral("パックリスト：") + list, list},
            {win.w->stbQuorin, "Info", QStringLiteral("お知らせ：自己解凍ファイルよりも新しいファイルがあります"),
             QStringLiteral("自己解凍ファイルよりも新しいファイルがあります")},
            {win.w->stbQuorin, "Save", QStringLiteral("保存"), QStringLiteral("保存")},
        };
        for (const auto& r : rows) {
            const auto [name, description] = spoken(r.bar, r.key);
            QCOMPARE(name, r.name);
            QCOMPARE(description, r.description);
        }

        // A save elsewhere changes the pack list panel, and what is read
        // follows it.
        win.dialogs.answerFile(dir.filePath("other.qrnl"));
        QVERIFY(win.w->SavePackList());
        QCOMPARE(spoken(win.w->stbQuorin, "FileName").first, QStringLiteral("パックリスト：") + dir.filePath("other.qrnl"));
    }

    // The page keys of tabbed windows, round the strip both ways; from
    // inside a page the focus goes on into the page shown.
    void pageKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab from the file list") << "File" << int(Qt::Key_Tab) << ctrl << "Set";
        QTest::newRow("Ctrl+Tab from the notice, round") << "Telop" << int(Qt::Key_Tab) << ctrl << "File";
        QTest::newRow("Ctrl+Shift+Tab (backtab)") << "File" << int(Qt::Key_Backtab) << ctrlShift << "Telop";
        QTest::newRow("Ctrl+Shift+Tab (tab)") << "Group" << int(Qt::Key_Tab) << ctrlShift << "Set";
        QTest::newRow("Ctrl+PageDown into the Set page") << "File" << int(Qt::Key_PageDown) << ctrl << "Set";
        QTest::newRow("Ctrl+PageDown from the Set page") << "Set" << int(Qt::Key_PageDown) << ctrl << "Group";
        QTest::newRow("Ctrl+PageUp") << "Class" << int(Qt::Key_PageUp) << ctrl << "Group";
    }
    void pageKeys()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->SelectPage(from);
        QWidget* start = from == "Set" ? static_cast<QWidget*>(w->txtInstallDir) : PageOf(from);
        start->setFocus();
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->SelectedPageKey(), to);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(focused == PageOf(to) || PageOf(to)->isAncestorOf(focused), qPrintable(focused->objectName()));
        // From the strip the keys switch pages and the focus stays on the strip.
        w->tbsQuorin->Bar()->setFocus();
        QTest::keyClick(w->tbsQuorin->Bar(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(w->tbsQuorin->Bar()->hasFocus());
        QVERIFY(w->SelectedPageKey() != to);
    }

    // Tab reaches the tab strip from the file list, also where the platform
    // tabs only through text fields and lists.
    void tabReachesTheStrip_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("all controls") << int(Qt::TabFocusAllControls);
        QTest::newRow("text fields and lists") << int(Qt::TabFocusTextControls);
    }
    void tabReachesTheStrip()
    {
        QFETCH(int, behaviour);
        QStyleHints* hints = QGuiApplication::styleHints();
        const Qt::TabFocusBehavior was = hints->tabFocusBehavior();
        hints->setTabFocusBehavior(Qt::TabFocusBehavior(behaviour));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->lsvFile->setFocus();
        QTest::keyClick(w->lsvFile, Qt::Key_Backtab, Qt::ShiftModifier);
        const bool back = w->tbsQuorin->Bar()->hasFocus();
        w->lsvFile->setFocus();
        bool reached = false;
        for (int i = 0; i < 8 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = w->tbsQuorin->Bar()->hasFocus();
        }
        hints->setTabFocusBehavior(was);
        QVERIFY(back);
        QVERIFY(reached);
    }

    // A click on a tab takes the focus out of the page that hides, so a
    // path variable never goes into the hidden notice.
    void pathVariableNeverGoesIntoAHiddenPage()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->SelectPage("Telop");
        w->txtTelop->setFocus();
        QTest::keyClicks(w->txtTelop, "notice");
        QTabBar* bar = w->tbsQuorin->Bar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w->tbsQuorin->IndexOf("Set")).center());
        QCOMPARE(w->SelectedPageKey(), QStringLiteral("Set"));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && focused->isVisible());
        ChoosePathVariable(0);
        QCOMPARE(w->txtTelop->toPlainText(), QStringLiteral("notice"));

        // The field the user clicked into takes it.
        QTest::mouseClick(w->txtInstallDir, Qt::LeftButton);
        QVERIFY(w->txtInstallDir->hasFocus());
        ChoosePathVariable(0);
        QCOMPARE(w->txtInstallDir->text(), QStringLiteral("%WORK%"));
        QCOMPARE(w->txtTelop->toPlainText(), QStringLiteral("notice"));
    }

    void pageSwitchShowsExactlyOnePage()
    {
        const char* keys[] = {"File", "Set", "Group", "Class", "Telop"};
        QWidget* pages[] = {w->lsvFile, w->picSet, w->lsvGroup, w->lsvClass, w->txtTelop};
        for (int k = 0; k < 5; ++k) {
            w->SelectPage(keys[k]);
            for (int p = 0; p < 5; ++p)
                QCOMPARE(pages[p]->isVisible(), p == k);
        }
    }
};

QTEST_MAIN(tst_Layout)
#include "tst_Layout.moc"
