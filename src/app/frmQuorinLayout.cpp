// The main window's widget tree: the controls at their designed places, the
// toolbar, the menus, and the layout that follows the window's size.
#include "frmQuorin.h"

#include "StatusPanels.h"
#include "TabStrip.h"
#include "ToolbarPictures.h"
#include "WindowPlacement.h"
#include "outside/Twips.h"
#include "files/FileListView.h"
#include "entries/PathVariables.h"
#include "outside/RecentFileList.h"

#include <QCheckBox>
#include <cstring>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

void frmQuorin::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (placed_ || event->spontaneous())
        return;
    placed_ = true;
    // The designed place on the screen, 6465, 4650 twips; placed at the
    // first show, when the frame around the window is known.
    if (const QScreen* where = screen())
        move(StartPosition(where->availableGeometry(), frameGeometry().size(),
                           QPoint(TwipsToPixels(this, 6465), TwipsToPixelsY(this, 4650))));
}

// ---- controls ------------------------------------------------------------------

namespace {

QTreeWidget* MakeList(QWidget* parent, const QString& name, const QStringList& headers, const QList<int>& widthsTwips)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels(headers);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    for (int i = 0; i < widthsTwips.size(); ++i)
        list->setColumnWidth(i, TwipsToPixels(list, widthsTwips[i]));
    return list;
}

}  // namespace

void frmQuorin::CreateControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    clbQuorin = new QWidget(client);
    clbQuorin->setObjectName(QStringLiteral("clbQuorin"));
    CreateToolbar();

    stbExe = new StatusPanels(client);
    stbExe->setObjectName(QStringLiteral("stbExe"));
    stbExe->setAccessibleName(tr("自己解凍ファイル"));
    stbExe->AddPanel(QString(), tr("自己解凍ファイル"), TwipsToPixels(this, 1440));
    stbExe->AddPanel(QStringLiteral("ExeName"), QString(), TwipsToPixels(this, 5580), 0, true,
                     tr("自己解凍ファイル"));
    QLabel* date = stbExe->AddPanel(QStringLiteral("ExeDate"), QString(), TwipsToPixels(this, 2000), 0, false,
                                    tr("自己解凍ファイルの更新日時"));
    // Wide enough for a date in this font ("yyyy/mm/dd hh:nn:ss", digits
    // of one width), which may be wider than the designed panel.
    date->setText(QStringLiteral("0000/00/00 00:00:00"));
    date->setFixedWidth(qMax(date->width(), date->sizeHint().width()));
    date->clear();
    stbExe->resize(stbExe->width(), TwipsToPixelsY(this, 390));

    tbsQuorin = new TabStrip(client);
    tbsQuorin->setObjectName(QStringLiteral("tbsQuorin"));
    tbsQuorin->AddTab(KeyOf(Page::File), tr("ファイル", "the page"));
    tbsQuorin->AddTab(KeyOf(Page::Set), tr("設定", "the page"));
    tbsQuorin->AddTab(KeyOf(Page::Group), tr("グループ", "the page"));
    tbsQuorin->AddTab(KeyOf(Page::Class), tr("関連付け", "the page"));
    tbsQuorin->AddTab(KeyOf(Page::Telop), tr("テロップ", "the page"));

    // Columns, widths and drops are the list's own (src/files).
    lsvFile = new FileListView(client);
    lsvFile->setObjectName(QStringLiteral("lsvFile"));
    lsvFile->setAccessibleName(tr("ファイル", "the page"));
    imlIcon = &lsvFile->Rows().Icons();

    picSet = CreateSetPage();
    picSet->setParent(client);

    const QStringList groupHeaders{tr("メニュー"), tr("タイトル"), tr("ファイル"), tr("アイコン")};
    lsvGroup = MakeList(client, QStringLiteral("lsvGroup"), groupHeaders, {1440, 1440, 1440, 1440});
    lsvGroup->setAccessibleName(tr("グループ", "the page"));
    const QStringList classHeaders{tr("拡張子"), tr("説明"), tr("ファイル"), tr("登録キー")};
    lsvClass = MakeList(client, QStringLiteral("lsvClass"), classHeaders, {1440, 1440, 1440, 1440});
    lsvClass->setAccessibleName(tr("関連付け", "the page"));

    txtTelop = new QPlainTextEdit(client);
    txtTelop->setObjectName(QStringLiteral("txtTelop"));
    txtTelop->setAccessibleName(tr("テロップ", "the page"));
    txtTelop->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTelop->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTelop->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTelop->setPlainText(QStringLiteral("Text1"));

    stbQuorin = new StatusPanels(client);
    stbQuorin->setObjectName(QStringLiteral("stbQuorin"));
    stbQuorin->AddPanel(QStringLiteral("FileName"), QString(), TwipsToPixels(this, 5340), TwipsToPixels(this, 1440), true,
                        tr("パックリスト"));
    stbQuorin->AddPanel(QStringLiteral("Info"), QString(), TwipsToPixels(this, 5340), TwipsToPixels(this, 1440), true,
                        tr("お知らせ"));
    QLabel* save = stbQuorin->AddPanel(QStringLiteral("Save"), tr("保存", "the status panel lit while there are unsaved changes"), TwipsToPixels(this, 500));
    save->setAlignment(Qt::AlignCenter);
    stbQuorin->resize(stbQuorin->width(), TwipsToPixelsY(this, 390));
    stbQuorin->setAccessibleName(tr("状態"));
    tbsQuorin->setAccessibleName(tr("ページ"));
    tlbUnQuorin->setAccessibleName(tr("ツールバー"));

    CreateMenus();

    // Change tracking: every change of a text marks the box edited.
    for (QLineEdit* box : {txtWindowTitle, txtInstallTitle, txtInstallDir, txtClassTitle, txtGroupTitle, txtCommand, txtVersion,
                           txtPublisher})
        connect(box, &QLineEdit::textChanged, this, [this, box] { dataChanged_[box] = true; });
    connect(txtTelop, &QPlainTextEdit::textChanged, this, [this] { dataChanged_[txtTelop] = true; });
    txtTelop->installEventFilter(this);
    for (QCheckBox* box : chkFlag)
        connect(box, &QCheckBox::stateChanged, this, [this] { setChanged(true); });
    connect(chkAskRegist, &QCheckBox::stateChanged, this, [this] { setChanged(true); });

    connect(tbsQuorin->Bar(), &QTabBar::tabBarClicked, this, [this](int i) {
        // A click on the tab that is already selected switches pages as well.
        if (i >= 0 && i == tbsQuorin->Bar()->currentIndex())
            tbsQuorin_Click();
    });
    connect(tbsQuorin->Bar(), &QTabBar::currentChanged, this, [this] { tbsQuorin_Click(); });

    // The page keys of tabbed windows; a disabled or modal state of the
    // window blocks them like every other shortcut.
    const std::pair<QKeySequence, int> pageKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : pageKeys) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
    }
    // Keyboard focus: the tab strip, then the page shown, its controls from
    // top to bottom.
    QList<QWidget*> order{tbsQuorin->Bar(), lsvFile, txtWindowTitle, txtInstallTitle, txtInstallDir};
    for (QCheckBox* c : chkFlag)
        order << c;
    order << txtClassTitle << chkAskRegist << txtGroupTitle << txtCommand << txtVersion << txtPublisher << lsvGroup << lsvClass
          << txtTelop;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    ListEvents(lsvFile, false);
    ListEvents(lsvGroup, true);
    ListEvents(lsvClass, false);
    connect(lsvFile->header(), &QHeaderView::sectionClicked, this, [this](int column) { lsvFile_ColumnClick(column); });
    // Rows are read from disk off the window's thread; the marks follow
    // once every row is in.
    connect(&lsvFile->Refresh(), &FileRefresh::Settled, this, [this] { CheckFreshness(); });

    // The designed client area; tall enough for the Set page without scrolling.
    resize(TwipsToPixels(this, 11445), TwipsToPixelsY(this, 11445) + menuBar()->sizeHint().height());
}

QWidget* frmQuorin::CreateSetPage()
{
    // The controls sit at their designed places on a sheet of the designed
    // size; the page itself fills the tab strip's inside like the other
    // pages and scrolls the sheet when the window is smaller than it.
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("picSet"));
    area->setFrameShape(QFrame::NoFrame);
    area->setAccessibleName(tr("設定", "the page"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("picSetSheet"));

    struct Row { const char* label; const char* caption; int y; };
    static constexpr Row labels[] = {
        {"lblWindowTitle", QT_TR_NOOP("ウィンドウタイトル"), 75}, {"lblInstallTitle", QT_TR_NOOP("インストールタイトル"), 450},
        {"lblInstallDir", QT_TR_NOOP("インストールディレクトリ"), 825}, {"lblFlag", QT_TR_NOOP("動作フラグ"), 1200},
        {"lblClassTitle", QT_TR_NOOP("関連付けタイトル"), 3075}, {"lblGroupTitle", QT_TR_NOOP("グループタイトル"), 3750},
        {"lblCommand", QT_TR_NOOP("展開後実行コマンド"), 4125}, {"lblVersion", QT_TR_NOOP("バージョン"), 4500},
        {"lblPublisher", QT_TR_NOOP("発行元"), 4875},
    };
    // The label column is 1890 twips as designed; a font whose captions are
    // wider widens the column and moves everything right of it along, so no
    // caption is clipped and the arrangement stays the same.
    constexpr int kLabelWidth = 1890;
    int widest = 0;
    for (const Row& r : labels)
        widest = qMax(widest, page->fontMetrics().horizontalAdvance(tr(r.caption)) + 10);
    const int shift = qMax(0, widest - TwipsToPixels(this, kLabelWidth));
    auto place = [this, shift](QWidget* w, int x, int y, int width, int height) {
        const int extra = x > 75 ? shift : 0;
        w->setGeometry(TwipsToPixels(this, x) + extra, TwipsToPixelsY(this, y), TwipsToPixels(this, width) + (x == 75 ? shift : 0),
                       TwipsToPixelsY(this, height));
    };
    QHash<QString, QLabel*> made;
    for (const Row& r : labels) {
        auto* l = new QLabel(tr(r.caption), page);
        l->setObjectName(QString::fromLatin1(r.label));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setIndent(4);
        place(l, 75, r.y, kLabelWidth, 315);
        made.insert(l->objectName(), l);
    }
    auto box = [&](const QString& name, const char* label, int y) {
        auto* t = new QLineEdit(page);
        t->setObjectName(name);
        t->setText(QStringLiteral("Text1"));
        place(t, 2025, y, 5415, 315);
        QLabel* l = made.value(QString::fromLatin1(label));
        l->setBuddy(t);
        t->setAccessibleName(l->text());
        return t;
    };
    txtWindowTitle = box(QStringLiteral("txtWindowTitle"), "lblWindowTitle", 75);
    txtInstallTitle = box(QStringLiteral("txtInstallTitle"), "lblInstallTitle", 450);
    txtInstallDir = box(QStringLiteral("txtInstallDir"), "lblInstallDir", 825);

    struct FlagRow { int y; const char* caption; int width; };
    static constexpr FlagRow flags[8] = {
        {1200, QT_TR_NOOP("自動実行する"), 1590}, {1425, QT_TR_NOOP("上書き確認の抑制"), 1740},
        {1650, QT_TR_NOOP("タイムスタンプを無視"), 1965}, {1875, QT_TR_NOOP("属性を展開"), 1965},
        {2100, QT_TR_NOOP("自動実行しない"), 1965}, {2325, QT_TR_NOOP("上書き確認する"), 1965},
        {2550, QT_TR_NOOP("タイムスタンプをチェック"), 2115}, {2775, QT_TR_NOOP("属性を展開しない"), 2115},
    };
    auto check = [&](const QString& name, const QString& caption, int y, int width) {
        auto* c = new QCheckBox(caption, page);
        c->setObjectName(name);
        place(c, 2100, y, width, 240);
        // Like the labels, a caption wider than designed takes the room it needs.
        c->resize(qMax(c->width(), c->sizeHint().width()), c->height());
        return c;
    };
    for (int i = 0; i < 8; ++i) {
        QCheckBox* c = check(QStringLiteral("chkFlag%1").arg(i), tr(flags[i].caption), flags[i].y, flags[i].width);
        c->setAccessibleName(tr("動作フラグ: %1").arg(c->text()));
        chkFlag[size_t(i)] = c;
    }
    made.value(QStringLiteral("lblFlag"))->setBuddy(chkFlag[0]);

    txtClassTitle = box(QStringLiteral("txtClassTitle"), "lblClassTitle", 3075);
    chkAskRegist = check(QStringLiteral("chkAskRegist"), tr("関連付け確認"), 3450, 1590);
    txtGroupTitle = box(QStringLiteral("txtGroupTitle"), "lblGroupTitle", 3750);
    txtCommand = box(QStringLiteral("txtCommand"), "lblCommand", 4125);
    txtVersion = box(QStringLiteral("txtVersion"), "lblVersion", 4500);
    txtPublisher = box(QStringLiteral("txtPublisher"), "lblPublisher", 4875);

    // Keyboard focus runs from top to bottom.
    QList<QWidget*> order{txtWindowTitle, txtInstallTitle, txtInstallDir};
    for (QCheckBox* c : chkFlag)
        order << c;
    order << txtClassTitle << chkAskRegist << txtGroupTitle << txtCommand << txtVersion << txtPublisher;
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    page->setFixedSize(TwipsToPixels(this, 9015) + shift, TwipsToPixelsY(this, 5340));
    area->setWidget(page);
    return area;
}

void frmQuorin::CreateToolbar()
{
    tlbUnQuorin = new QToolBar(clbQuorin);
    tlbUnQuorin->setObjectName(QStringLiteral("tlbUnQuorin"));
    tlbUnQuorin->setMovable(false);
    tlbUnQuorin->setFloatable(false);
    tlbUnQuorin->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbUnQuorin->setIconSize(QSize(24, 24));
    const std::pair<const char*, const char*> keys[] = {
        {"Open", QT_TR_NOOP("開く")}, {"Save", QT_TR_NOOP("保存")}, {"Add", QT_TR_NOOP("追加")}, {"Modify", QT_TR_NOOP("変更")},
        {"Delete", QT_TR_NOOP("削除")}, {"Tree", QT_TR_NOOP("配置ツリー")}, {"Pack", QT_TR_NOOP("作成")},
    };
    for (const auto& [key, caption] : keys) {
        const QString k = QString::fromLatin1(key);
        QAction* a = tlbUnQuorin->addAction(ToolbarPicture(k), tr(caption));
        a->setObjectName(QStringLiteral("tlb") + k);
        a->setToolTip(a->text());
        connect(a, &QAction::triggered, this, [this, k] { tlbUnQuorin_ButtonClick(k); });
        buttons.insert(k, a);
    }
    // The button that shows the buttons a narrow window has no room for.
    if (auto* more = tlbUnQuorin->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("その他のボタン"));
    const int minimum = TwipsToPixelsY(this, 525);
    clbQuorin->resize(width(), qMax(minimum, tlbUnQuorin->sizeHint().height() + 2));
}

void frmQuorin::CreateMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu(tr("ファイル(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // "-" is a separator; the recent files' slots get their names later.
    const char* const fileCaptions[FileItems] = {
        QT_TR_NOOP("開く(&O)"), QT_TR_NOOP("保存(&S)"), "-", QT_TR_NOOP("自己解凍書庫作成"),
        QT_TR_NOOP("LHAファイルを残す"), "-", "", "", "", "", "", "-",
        QT_TR_NOOP("終了(&Q)"), QT_TR_NOOP("新規作成(&N)")};
    for (int i = 0; i < int(FileItems); ++i) {
        const bool separator = std::strcmp(fileCaptions[i], "-") == 0;
        const QString caption = separator || !*fileCaptions[i] ? QString() : tr(fileCaptions[i]);
        QAction* a = separator ? mnuFile->addSeparator()
                     : i == int(FileNew)           ? new QAction(caption, mnuFile)
                                                   : mnuFile->addAction(caption);
        if (i == int(FileNew))
            mnuFile->insertAction(mnuF[FileOpen], a);
        a->setObjectName(QStringLiteral("mnuF%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] {
            // A checkable item has switched itself before this runs; the
            // handler does the switching, as for the toolbar.
            if (mnuF[size_t(i)]->isCheckable())
                mnuF[size_t(i)]->setChecked(!mnuF[size_t(i)]->isChecked());
            mnuF_Click(i);
        });
        mnuF[size_t(i)] = a;
    }
    mnuF[FileNew]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuF[FileOpen]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuF[FileSave]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuF[FileKeepLha]->setCheckable(true);
    mnuF[FileQuit]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuFile, &QMenu::aboutToShow, this, [this] {
        recent().Refresh();
        UpdateCommands();
    });

    mnuEdit = bar->addMenu(tr("編集(&E)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    const char* const editCaptions[EditItems] = {QT_TR_NOOP("追加(&A)"), QT_TR_NOOP("変更(&M)"), QT_TR_NOOP("削除(&D)")};
    for (int i = 0; i < int(EditItems); ++i) {
        QAction* a = mnuEdit->addAction(tr(editCaptions[i]));
        a->setObjectName(QStringLiteral("mnuE%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuE_Click(i); });
        mnuE[size_t(i)] = a;
    }
    mnuE[EditAdd]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuE[EditDelete]->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

    mnuPath = bar->addMenu(tr("パス変数(&P)"));
    mnuPath->setObjectName(QStringLiteral("mnuPath"));
    for (int i = 0; i < 6; ++i) {
        QAction* a = mnuPath->addAction(PathVariables::Name(i));
        a->setObjectName(QStringLiteral("mnuP%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuP_Click(i); });
        mnuP[size_t(i)] = a;
    }
    connect(mnuPath, &QMenu::aboutToShow, this, [this] {
        const bool on = PageShown(Page::Set);
        for (QAction* a : mnuP)
            a->setEnabled(on);
    });

    mnuTool = bar->addMenu(tr("ツール(&T)"));
    mnuTool->setObjectName(QStringLiteral("mnuTool"));
    mnuT[ToolTree] = mnuTool->addAction(tr("配置ツリー"));
    mnuT[ToolTree]->setObjectName(QStringLiteral("mnuT0"));
    connect(mnuT[ToolTree], &QAction::triggered, this, [this] { mnuT_Click(ToolTree); });
    mnuTool->addSeparator();
    CreateLanguageMenu();

    mnuHelp = bar->addMenu(tr("ヘルプ(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuH[HelpAbout] = mnuHelp->addAction(tr("バージョン情報(&A)"));
    mnuH[HelpAbout]->setObjectName(QStringLiteral("mnuH0"));
    connect(mnuH[HelpAbout], &QAction::triggered, this, [this] { mnuH_Click(HelpAbout); });

    // The button that shows the menus a narrow window has no room for.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
        more->setAccessibleName(tr("その他のメニュー"));

    // Shortcuts of the menu bar work while the focus is anywhere in the window.
    for (QAction* a : mnuF)
        a->setShortcutContext(Qt::WindowShortcut);
}

void frmQuorin::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmQuorin::Form_Resize()
{
    QWidget* client = centralWidget();
    if (!client || !stbQuorin)
        return;
    const int w = client->width();
    const int h = client->height();
    // The band and the lower status bar are docked: the band at the top, the
    // status bar at the bottom, both as wide as the client area.
    clbQuorin->setGeometry(0, 0, w, clbQuorin->height());
    tlbUnQuorin->setGeometry(0, 0, w, clbQuorin->height());
    stbQuorin->setGeometry(0, qMax(0, h - stbQuorin->height()), w, stbQuorin->height());

    // Each step stands alone: a step that would give a negative size leaves
    // its control where it was and the next step still runs.
    const int hc = clbQuorin->height();
    const int hs = stbQuorin->height();
    stbExe->setGeometry(0, hc, w, stbExe->height());
    const int t = hc + stbExe->height();
    const int tabHeight = h - t - hs;
    if (tabHeight >= 0)
        tbsQuorin->setGeometry(0, t, w, tabHeight);
    const QRect inside = tbsQuorin->ClientArea();
    for (QWidget* page : {static_cast<QWidget*>(lsvFile), picSet, static_cast<QWidget*>(lsvGroup),
                          static_cast<QWidget*>(lsvClass), static_cast<QWidget*>(txtTelop)})
        page->setGeometry(inside);
}
