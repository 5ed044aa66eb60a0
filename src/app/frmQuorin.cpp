#include "frmQuorin.h"

#include "SelectedRows.h"
#include "StatusPanels.h"
#include "TabStrip.h"
#include "ToolbarPictures.h"
#include "WindowPlacement.h"
#include "Twips.h"
#include "files/FileIconList.h"
#include "files/FileRows.h"
#include "entries/PathVariables.h"
#include "outside/DialogService.h"
#include "outside/RecentFileList.h"
#include "outside/SettingsStore.h"
#include "outside/TextBoxAssist.h"
#include "outside/UnlhaLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

frmQuorin::frmQuorin(const Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    Q_ASSERT(services_.dialogs);
    setObjectName(QStringLiteral("frmQuorin"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreateControls();
    FormLoad();
}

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

frmQuorin::~frmQuorin() { delete imlIcon; }

UnlhaLibrary& frmQuorin::archiver()
{
    if (services_.archiver)
        return *services_.archiver;
    if (!ownArchiver_)
        ownArchiver_ = std::make_unique<UnlhaLibrary>();
    return *ownArchiver_;
}

// ---- state held by controls --------------------------------------------------

QString frmQuorin::PackListPath() const { return stbQuorin->Panel(QStringLiteral("FileName"))->text(); }

void frmQuorin::setPackListPath(const QString& path)
{
    QLabel* panel = stbQuorin->Panel(QStringLiteral("FileName"));
    panel->setText(path);
    panel->setToolTip(path);
}

bool frmQuorin::Changed() const { return stbQuorin->Panel(QStringLiteral("Save"))->isEnabled(); }
void frmQuorin::setChanged(bool on) { stbQuorin->Panel(QStringLiteral("Save"))->setEnabled(on); }
bool frmQuorin::KeepLha() const { return mnuF[4]->isChecked(); }
QString frmQuorin::SelectedPageKey() const { return tbsQuorin->SelectedKey(); }

void frmQuorin::SelectPage(const QString& key)
{
    if (tbsQuorin->SelectedKey() == key)
        tbsQuorin_Click();  // a click on the selected tab still switches
    else
        tbsQuorin->Select(key);
}

QList<QWidget*> frmQuorin::TextBoxes() const
{
    return {txtWindowTitle, txtInstallTitle, txtInstallDir, txtClassTitle, txtGroupTitle, txtCommand, txtVersion, txtPublisher,
            txtTelop};
}

bool frmQuorin::DataChanged(QWidget* box) const { return dataChanged_.value(box, false); }
void frmQuorin::setDataChanged(QWidget* box, bool on) { dataChanged_[box] = on; }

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
    stbExe->setAccessibleName(QStringLiteral("自己解凍ファイル"));
    stbExe->AddPanel(QString(), QStringLiteral("自己解凍ファイル"), TwipsToPixels(this, 1440));
    stbExe->AddPanel(QStringLiteral("ExeName"), QString(), TwipsToPixels(this, 5580), 0, true,
                     QStringLiteral("自己解凍ファイル"));
    stbExe->AddPanel(QStringLiteral("ExeDate"), QString(), TwipsToPixels(this, 2000), 0, false,
                     QStringLiteral("自己解凍ファイルの更新日時"));
    stbExe->resize(stbExe->width(), TwipsToPixelsY(this, 390));

    tbsQuorin = new TabStrip(client);
    tbsQuorin->setObjectName(QStringLiteral("tbsQuorin"));
    tbsQuorin->AddTab(QStringLiteral("File"), QStringLiteral("ファイル"));
    tbsQuorin->AddTab(QStringLiteral("Set"), QStringLiteral("設定"));
    tbsQuorin->AddTab(QStringLiteral("Group"), QStringLiteral("グループ"));
    tbsQuorin->AddTab(QStringLiteral("Class"), QStringLiteral("関連付け"));
    tbsQuorin->AddTab(QStringLiteral("Telop"), QStringLiteral("テロップ"));

    lsvFile = MakeList(client, QStringLiteral("lsvFile"),
                       {QStringLiteral("ファイル名"), QStringLiteral("パス"), QString(), QStringLiteral("サイズ"),
                        QStringLiteral("種類"), QStringLiteral("作成日時"), QStringLiteral("更新日時"), QStringLiteral("展開先パス")},
                       {2000, 1440, 300, 1440, 1440, 2000, 2000, 1440});
    lsvFile->headerItem()->setTextAlignment(FileRows::ColSize, Qt::AlignRight | Qt::AlignVCenter);
    lsvFile->setAccessibleName(QStringLiteral("ファイル"));
    lsvFile->setAcceptDrops(true);
    lsvFile->viewport()->setAcceptDrops(true);
    lsvFile->setDragDropMode(QAbstractItemView::DropOnly);
    lsvFile->setIconSize(QSize(16, 16));
    imlIcon = new FileIconList;

    picSet = CreateSetPage();
    picSet->setParent(client);

    const QStringList groupHeaders{QStringLiteral("メニュー"), QStringLiteral("タイトル"), QStringLiteral("ファイル"), QStringLiteral("アイコン")};
    lsvGroup = MakeList(client, QStringLiteral("lsvGroup"), groupHeaders, {1440, 1440, 1440, 1440});
    lsvGroup->setAccessibleName(QStringLiteral("グループ"));
    const QStringList classHeaders{QStringLiteral("拡張子"), QStringLiteral("説明"), QStringLiteral("ファイル"), QStringLiteral("登録キー")};
    lsvClass = MakeList(client, QStringLiteral("lsvClass"), classHeaders, {1440, 1440, 1440, 1440});
    lsvClass->setAccessibleName(QStringLiteral("関連付け"));

    txtTelop = new QPlainTextEdit(client);
    txtTelop->setObjectName(QStringLiteral("txtTelop"));
    txtTelop->setAccessibleName(QStringLiteral("テロップ"));
    txtTelop->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTelop->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTelop->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTelop->setPlainText(QStringLiteral("Text1"));

    stbQuorin = new StatusPanels(client);
    stbQuorin->setObjectName(QStringLiteral("stbQuorin"));
    stbQuorin->AddPanel(QStringLiteral("FileName"), QString(), TwipsToPixels(this, 5340), TwipsToPixels(this, 1440), true,
                        QStringLiteral("パックリスト"));
    stbQuorin->AddPanel(QStringLiteral("Info"), QString(), TwipsToPixels(this, 5340), TwipsToPixels(this, 1440), true,
                        QStringLiteral("お知らせ"));
    QLabel* save = stbQuorin->AddPanel(QStringLiteral("Save"), QStringLiteral("保存"), TwipsToPixels(this, 500));
    save->setAlignment(Qt::AlignCenter);
    stbQuorin->resize(stbQuorin->width(), TwipsToPixelsY(this, 390));
    stbQuorin->setAccessibleName(QStringLiteral("状態"));
    tbsQuorin->setAccessibleName(QStringLiteral("ページ"));
    tlbUnQuorin->setAccessibleName(QStringLiteral("ツールバー"));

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
    // A tree view's header takes no clicks until sorting is on; the file
    // list sorts on the first click.
    lsvFile->header()->setSectionsClickable(true);
    connect(lsvFile->header(), &QHeaderView::sectionClicked, this, [this](int column) { lsvFile_ColumnClick(column); });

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
    area->setAccessibleName(QStringLiteral("設定"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("picSetSheet"));

    struct Row { const char* label; const char16_t* caption; int y; };
    static constexpr Row labels[] = {
        {"lblWindowTitle", u"ウィンドウタイトル", 75}, {"lblInstallTitle", u"インストールタイトル", 450},
        {"lblInstallDir", u"インストールディレクトリ", 825}, {"lblFlag", u"動作フラグ", 1200},
        {"lblClassTitle", u"関連付けタイトル", 3075}, {"lblGroupTitle", u"グループタイトル", 3750},
        {"lblCommand", u"展開後実行コマンド", 4125}, {"lblVersion", u"バージョン", 4500},
        {"lblPublisher", u"発行元", 4875},
    };
    // The label column is 1890 twips as designed; a font whose captions are
    // wider widens the column and moves everything right of it along, so no
    // caption is clipped and the arrangement stays the same.
    constexpr int kLabelWidth = 1890;
    int widest = 0;
    for (const Row& r : labels)
        widest = qMax(widest, page->fontMetrics().horizontalAdvance(QString::fromUtf16(r.caption)) + 10);
    const int shift = qMax(0, widest - TwipsToPixels(this, kLabelWidth));
    auto place = [this, shift](QWidget* w, int x, int y, int width, int height) {
        const int extra = x > 75 ? shift : 0;
        w->setGeometry(TwipsToPixels(this, x) + extra, TwipsToPixelsY(this, y), TwipsToPixels(this, width) + (x == 75 ? shift : 0),
                       TwipsToPixelsY(this, height));
    };
    QHash<QString, QLabel*> made;
    for (const Row& r : labels) {
        auto* l = new QLabel(QString::fromUtf16(r.caption), page);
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

    struct FlagRow { int y; const char16_t* caption; int width; };
    static constexpr FlagRow flags[8] = {
        {1200, u"自動実行する", 1590}, {1425, u"上書き確認の抑制", 1740},
        {1650, u"タイムスタンプを無視", 1965}, {1875, u"属性を展開", 1965},
        {2100, u"自動実行しない", 1965}, {2325, u"上書き確認する", 1965},
        {2550, u"タイムスタンプをチェック", 2115}, {2775, u"属性を展開しない", 2115},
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
        QCheckBox* c = check(QStringLiteral("chkFlag%1").arg(i), QString::fromUtf16(flags[i].caption), flags[i].y, flags[i].width);
        c->setAccessibleName(QStringLiteral("動作フラグ: ") + c->text());
        chkFlag[size_t(i)] = c;
    }
    made.value(QStringLiteral("lblFlag"))->setBuddy(chkFlag[0]);

    txtClassTitle = box(QStringLiteral("txtClassTitle"), "lblClassTitle", 3075);
    chkAskRegist = check(QStringLiteral("chkAskRegist"), QStringLiteral("関連付け確認"), 3450, 1590);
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
    const std::pair<const char*, const char16_t*> keys[] = {
        {"Open", u"開く"}, {"Save", u"保存"}, {"Add", u"追加"}, {"Modify", u"変更"},
        {"Delete", u"削除"}, {"Tree", u"配置ツリー"}, {"Pack", u"作成"},
    };
    for (const auto& [key, caption] : keys) {
        const QString k = QString::fromLatin1(key);
        QAction* a = tlbUnQuorin->addAction(ToolbarPicture(k), QString::fromUtf16(caption));
        a->setObjectName(QStringLiteral("tlb") + k);
        a->setToolTip(a->text());
        connect(a, &QAction::triggered, this, [this, k] { tlbUnQuorin_ButtonClick(k); });
        buttons.insert(k, a);
    }
    const int minimum = TwipsToPixelsY(this, 525);
    clbQuorin->resize(width(), qMax(minimum, tlbUnQuorin->sizeHint().height() + 2));
}

void frmQuorin::CreateMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu(QStringLiteral("ファイル(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    const char16_t* fileCaptions[13] = {u"開く(&O)", u"保存(&S)", u"-", u"自己解凍書庫作成", u"LHAファイルを残す", u"-",
                                        u"", u"", u"", u"", u"", u"-", u"終了(&Q)"};
    for (int i = 0; i < 13; ++i) {
        const QString caption = QString::fromUtf16(fileCaptions[i]);
        QAction* a = caption == QLatin1String("-") ? mnuFile->addSeparator() : mnuFile->addAction(caption);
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
    mnuF[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuF[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuF[4]->setCheckable(true);
    mnuF[12]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

    mnuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    const char16_t* editCaptions[3] = {u"追加(&A)", u"変更(&M)", u"削除(&D)"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = mnuEdit->addAction(QString::fromUtf16(editCaptions[i]));
        a->setObjectName(QStringLiteral("mnuE%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuE_Click(i); });
        mnuE[size_t(i)] = a;
    }
    mnuE[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuE[2]->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

    mnuPath = bar->addMenu(QStringLiteral("パス変数(&P)"));
    mnuPath->setObjectName(QStringLiteral("mnuPath"));
    for (int i = 0; i < 6; ++i) {
        QAction* a = mnuPath->addAction(PathVariables::Name(i));
        a->setObjectName(QStringLiteral("mnuP%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuP_Click(i); });
        mnuP[size_t(i)] = a;
    }
    connect(mnuPath, &QMenu::aboutToShow, this, [this] {
        const bool on = SelectedPageKey() == QLatin1String("Set");
        for (QAction* a : mnuP)
            a->setEnabled(on);
    });

    mnuTool = bar->addMenu(QStringLiteral("ツール(&T)"));
    mnuTool->setObjectName(QStringLiteral("mnuTool"));
    mnuT[0] = mnuTool->addAction(QStringLiteral("配置ツリー"));
    mnuT[0]->setObjectName(QStringLiteral("mnuT0"));
    connect(mnuT[0], &QAction::triggered, this, [this] { mnuT_Click(0); });

    mnuHelp = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuH[0] = mnuHelp->addAction(QStringLiteral("バージョン情報(&A)"));
    mnuH[0]->setObjectName(QStringLiteral("mnuH0"));
    connect(mnuH[0], &QAction::triggered, this, [this] { mnuH_Click(0); });

    // Shortcuts of the menu bar work while the focus is anywhere in the window.
    for (QAction* a : mnuF)
        a->setShortcutContext(Qt::WindowShortcut);
}

// ---- set-up and close ------------------------------------------------------------

void frmQuorin::FormLoad()
{
    settings_ = std::make_unique<SettingsStore>();
    settings_->Attach(this);
    settings_->setAppName(appName());
    settings_->setOptionA(true);
    settings_->setOptionB(true);

    const QString here = QDir::currentPath();
    ListFolder = settings_->GetValue(QStringLiteral("ListPath"), here).toString();
    FileFolder = settings_->GetValue(QStringLiteral("FilePath"), here).toString();
    mnuF[4]->setChecked(settings_->GetValue(QStringLiteral("LhaUnDel"), false).toBool());

    ArchiveFolder = QDir::currentPath();
    ArchiveName.clear();

    recent_ = std::make_unique<RecentFileList>();
    recent_->setAppName(appName());
    for (int i = 6; i <= 10; ++i)
        recent_->AddMenuSlot(mnuF[size_t(i)]);

    QLineEdit* assisted[8] = {txtWindowTitle, txtInstallTitle, txtInstallDir, txtClassTitle,
                              txtGroupTitle,  txtCommand,      txtVersion,    txtPublisher};
    for (size_t i = 0; i < 8; ++i) {
        assists_[i] = std::make_unique<TextBoxAssist>();
        assists_[i]->Attach(assisted[i]);
    }

    txtTelop->clear();
    for (QLineEdit* box : assisted)
        box->clear();

    tbsQuorin_Click();
    setChanged(false);
    if (!services_.commandLine.isEmpty())
        LoadPackList(services_.commandLine);
    UpdateCommands();
    ClearChanged();
}

bool frmQuorin::QueryUnload() { return ConfirmSave(); }

void frmQuorin::FormUnload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    settings_->SaveValue(QStringLiteral("ListPath"), ListFolder);
    settings_->SaveValue(QStringLiteral("FilePath"), FileFolder);
    settings_->SaveValue(QStringLiteral("LhaUnDel"), mnuF[4]->isChecked());
    recent_->Save();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
}

void frmQuorin::closeEvent(QCloseEvent* event)
{
    if (!unloaded_ && !QueryUnload()) {
        event->ignore();
        return;
    }
    FormUnload();
    event->accept();
}

// ---- pages and layout --------------------------------------------------------------

QWidget* frmQuorin::ShownPage() const
{
    QWidget* page[5] = {lsvFile, picSet, lsvGroup, lsvClass, txtTelop};
    const QString key = tbsQuorin->SelectedKey();
    const char* keys[5] = {"File", "Set", "Group", "Class", "Telop"};
    for (int i = 0; i < 5; ++i) {
        if (key == QLatin1String(keys[i]))
            return page[i];
    }
    return nullptr;
}

void frmQuorin::tbsQuorin_Click()
{
    QWidget* focused = QApplication::focusWidget();
    QWidget* page[5] = {lsvFile, picSet, lsvGroup, lsvClass, txtTelop};
    for (QWidget* w : page)
        w->hide();
    if (QWidget* shown = ShownPage()) {
        shown->show();
        shown->raise();
    }
    // Typing, or a path variable, must never go into a page that is hidden:
    // the focus moves to the tab strip when its control went away.
    if (focused && focused->window() == this && !focused->isVisible())
        tbsQuorin->Bar()->setFocus(Qt::OtherFocusReason);
    UpdateCommands();
    setChanged(Changed() || TextsChanged());
}

void frmQuorin::StepPage(int step)
{
    QTabBar* bar = tbsQuorin->Bar();
    const bool onStrip = bar->hasFocus();
    const int count = bar->count();
    bar->setCurrentIndex((bar->currentIndex() + step + count) % count);
    // From inside a page the focus goes on into the next page.
    if (!onStrip) {
        QWidget* shown = ShownPage();
        QWidget* target = shown == picSet ? static_cast<QWidget*>(txtWindowTitle) : shown;
        if (target)
            target->setFocus(Qt::TabFocusReason);
    }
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

// ---- commands --------------------------------------------------------------------

void frmQuorin::UpdateCommands()
{
    for (const char* key : {"Add", "Modify", "Delete", "Pack"})
        buttons.value(QString::fromLatin1(key))->setEnabled(false);
    const QString page = SelectedPageKey();
    QTreeWidget* list = page == QLatin1String("File")    ? lsvFile
                        : page == QLatin1String("Group") ? lsvGroup
                        : page == QLatin1String("Class") ? lsvClass
                                                         : nullptr;
    if (list) {
        buttons.value(QStringLiteral("Add"))->setEnabled(true);
        if (list->selectionModel()->hasSelection()) {
            buttons.value(QStringLiteral("Modify"))->setEnabled(true);
            buttons.value(QStringLiteral("Delete"))->setEnabled(true);
        }
    }
    if (lsvFile->topLevelItemCount() > 0)
        buttons.value(QStringLiteral("Pack"))->setEnabled(true);
    mnuF[3]->setEnabled(buttons.value(QStringLiteral("Pack"))->isEnabled());
    mnuE[0]->setEnabled(buttons.value(QStringLiteral("Add"))->isEnabled());
    mnuE[1]->setEnabled(buttons.value(QStringLiteral("Modify"))->isEnabled());
    mnuE[2]->setEnabled(buttons.value(QStringLiteral("Delete"))->isEnabled());
}

void frmQuorin::DeleteSelectedRows(QTreeWidget* list)
{
    if (list == lsvFile) {
        RemoveSelectedRows(list, [list](QTreeWidgetItem* row) { FileRows::Forget(list, row); });
    } else {
        RemoveSelectedRows(list);
    }
    if (QTreeWidgetItem* current = list->currentItem())
        current->setSelected(true);
    setChanged(true);
}

void frmQuorin::tlbUnQuorin_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Open"))
        mnuF_Click(0);
    else if (key == QLatin1String("Save"))
        mnuF_Click(1);
    else if (key == QLatin1String("Add"))
        mnuE_Click(0);
    else if (key == QLatin1String("Modify"))
        mnuE_Click(1);
    else if (key == QLatin1String("Delete"))
        mnuE_Click(2);
    else if (key == QLatin1String("Tree"))
        mnuT_Click(0);
    else if (key == QLatin1String("Pack"))
        mnuF_Click(3);
}

void frmQuorin::mnuF_Click(int index)
{
    switch (index) {
    case 0:
        if (ConfirmSave())
            OpenPackListDialog();
        break;
    case 1:
        SavePackList();
        break;
    case 3:
        if (mnuF[3]->isEnabled() && ConfirmSave())
            BuildArchive();
        break;
    case 4:
        mnuF[4]->setChecked(!mnuF[4]->isChecked());
        break;
    case 6: case 7: case 8: case 9: case 10: {
        const QString path = RecentFileList::PathOf(mnuF[size_t(index)]);
        if (ConfirmSave())
            LoadPackList(path);
        break;
    }
    case 12:
        close();
        return;
    default:
        break;
    }
    UpdateCommands();
}

void frmQuorin::mnuE_Click(int index)
{
    if (index >= 0 && index < 3 && mnuE[size_t(index)]->isEnabled()) {
        const QString page = SelectedPageKey();
        const bool filePage = page == QLatin1String("File");
        switch (index) {
        case 0:
            if (filePage)
                AddFilesByDialog();
            else if (ShowInput(0))
                setChanged(true);
            CheckFreshness();
            break;
        case 1:
            if (filePage ? ShowMeltPath() : ShowInput(1))
                setChanged(true);
            break;
        case 2:
            if (filePage)
                DeleteSelectedRows(lsvFile);
            else if (page == QLatin1String("Group"))
                DeleteSelectedRows(lsvGroup);
            else if (page == QLatin1String("Class"))
                DeleteSelectedRows(lsvClass);
            break;
        }
    }
    UpdateCommands();
}

void frmQuorin::mnuP_Click(int index)
{
    // Only a field the user can see takes the variable.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->isVisible())
        PathVariables::AppendTo(focused, mnuP[size_t(index)]->text());
    UpdateCommands();
}

void frmQuorin::mnuT_Click(int index)
{
    if (index == 0)
        ShowMeltView();
}

void frmQuorin::mnuH_Click(int index)
{
    if (index == 0)
        dialogs().AboutBox(this, QApplication::applicationName().isEmpty() ? appName() : QApplication::applicationName(),
                           QApplication::applicationVersion());
    UpdateCommands();
}

// ---- list events -------------------------------------------------------------------

void frmQuorin::ListEvents(QTreeWidget* list, bool enterNeedsNoModifier)
{
    list->setProperty("enterNeedsNoModifier", enterNeedsNoModifier);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

bool frmQuorin::eventFilter(QObject* watched, QEvent* event)
{
    // Shift+Enter would put a line separator into the notice, which looks
    // like a new line but stays inside one line of the pack list; it starts
    // a new line like Enter.
    if (watched == txtTelop && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::InsertLineSeparator)) {
        txtTelop->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    for (QTreeWidget* list : {lsvFile, lsvGroup, lsvClass}) {
        if (!list)
            continue;
        if (watched == list && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
                if (!list->property("enterNeedsNoModifier").toBool() || mods == Qt::NoModifier)
                    mnuE_Click(1);
                return true;
            }
        } else if (watched == list->viewport()) {
            switch (event->type()) {
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    UpdateCommands();
                break;
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    mnuE_Click(1);
                    return true;
                }
                break;
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                    // Let the list select the row under the pointer first.
                    list->viewport()->removeEventFilter(this);
                    QApplication::sendEvent(list->viewport(), event);
                    list->viewport()->installEventFilter(this);
                    PopupEditMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                    return true;
                }
                break;
            case QEvent::DragEnter:
            case QEvent::DragMove:
                if (list == lsvFile) {
                    auto* drag = static_cast<QDropEvent*>(event);
                    if (drag->mimeData()->hasUrls()) {
                        drag->acceptProposedAction();
                        return true;
                    }
                }
                break;
            case QEvent::Drop:
                if (list == lsvFile) {
                    auto* drop = static_cast<QDropEvent*>(event);
                    if (DropOnFileList(drop->mimeData()))
                        drop->acceptProposedAction();
                    UpdateCommands();
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmQuorin::PopupEditMenu(const QPoint& globalPos)
{
    UpdateCommands();
    QMenu popup(this);
    for (QAction* a : mnuE)
        popup.addAction(a);
    popup.exec(globalPos);
}
