// The main window: one pack list on five pages, the menus and toolbar that
// start every command, and the window-level state the commands share.
//
// The document lives in the controls: the three lists, the seven text boxes
// and the nine check boxes. The changed mark is the enabled state of the
// "Save" status panel, the pack list path is the text of the "FileName"
// panel, and the keep-LHA option is the check mark of mnuF[FileKeepLha].
//
// frmQuorinLayout.cpp builds the widget tree, frmQuorinCommands.cpp
// dispatches the commands, enables them and takes the events; the document,
// file list, entries and build commands each have a file of their own.
#pragma once

#include "files/FileListView.h"
#include "document/PackListFile.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QWidget;

class DialogFactory;
class DialogService;
class FileIconList;
class RecentFileList;
class SettingsStore;
class StatusPanels;
class TabStrip;
class TextBoxAssist;
class UnlhaLibrary;
namespace Build { struct Outcome; }

class frmQuorin : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        DialogService* dialogs = nullptr;  // required
        DialogFactory* windows = nullptr;  // optional; the program's own dialogs when null
        UnlhaLibrary* archiver = nullptr;  // optional; made on first use when null
        QString commandLine;               // everything after the program's name
        QString appName = QStringLiteral("quorin");
    };

    // Creating the window runs its whole set-up, including the load of a
    // pack list named on the command line.
    explicit frmQuorin(const Services& services, QWidget* parent = nullptr);
    ~frmQuorin() override;

    // ---- window-level state ------------------------------------------------
    QString ListFolder;
    QString FileFolder;
    QString ArchiveFolder;
    QString ArchiveName;

    QString PackListPath() const;
    void setPackListPath(const QString& path);
    // The file the document was read from or saved to; saves merge into what
    // it held, and only a Writable() one is written by a build.
    PackListSource Source;
    bool Changed() const;
    void setChanged(bool on);
    bool KeepLha() const;
    // The pages in tab order; a tab's key is the page's name.
    enum class Page { File, Set, Group, Class, Telop };
    static constexpr int kPages = 5;
    static QString KeyOf(Page page);
    // Key of the selected tab: "File", "Set", "Group", "Class" or "Telop".
    QString SelectedPageKey() const;
    bool PageShown(Page page) const { return SelectedPageKey() == KeyOf(page); }
    void SelectPage(const QString& key);
    void SelectPage(Page page) { SelectPage(KeyOf(page)); }

    DialogService& dialogs() const { return *services_.dialogs; }
    DialogFactory& windows() const { return *services_.windows; }
    UnlhaLibrary& archiver();
    RecentFileList& recent() const { return *recent_; }
    SettingsStore& settings() const { return *settings_; }
    const QString& appName() const { return services_.appName; }

    // ---- controls, by their design names -----------------------------------
    QToolBar* tlbUnQuorin = nullptr;
    QHash<QString, QAction*> buttons;  // by key: Open, Save, Add, Modify, Delete, Tree, Pack
    StatusPanels* stbExe = nullptr;     // panels ExeName, ExeDate
    StatusPanels* stbQuorin = nullptr;  // panels FileName, Info, Save
    QWidget* clbQuorin = nullptr;       // the band holding the toolbar
    TabStrip* tbsQuorin = nullptr;      // tabs File, Set, Group, Class, Telop
    FileListView* lsvFile = nullptr;
    QWidget* picSet = nullptr;
    QTreeWidget* lsvGroup = nullptr;
    QTreeWidget* lsvClass = nullptr;
    QPlainTextEdit* txtTelop = nullptr;
    QLineEdit* txtWindowTitle = nullptr;
    QLineEdit* txtInstallTitle = nullptr;
    QLineEdit* txtInstallDir = nullptr;
    QLineEdit* txtClassTitle = nullptr;
    QLineEdit* txtGroupTitle = nullptr;
    QLineEdit* txtCommand = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLineEdit* txtPublisher = nullptr;
    std::array<QCheckBox*, 8> chkFlag{};
    QCheckBox* chkAskRegist = nullptr;
    FileIconList* imlIcon = nullptr;  // lsvFile's pictures

    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuPath = nullptr;
    QMenu* mnuTool = nullptr;
    QMenu* mnuHelp = nullptr;
    // The language submenu of mnuTool: follow the desktop, Japanese or
    // English, stored with the settings and in force from the next start.
    QMenu* mnuLanguage = nullptr;
    // The items of the menus, by their index in mnuF, mnuE, mnuT and mnuH;
    // mnuP holds the path variables in PathVariables' order. The unnamed
    // indexes of mnuF are separators. FileNew came later: it has the next
    // index and stands first in the menu, so every other item keeps its
    // index and its place.
    enum FileItem : size_t {
        FileOpen = 0, FileSave = 1, FileBuild = 3, FileKeepLha = 4,
        FileRecentFirst = 6, FileRecentLast = 10, FileQuit = 12, FileNew = 13, FileItems = 14
    };
    enum EditItem : size_t { EditAdd, EditModify, EditDelete, EditItems };
    enum ToolItem : size_t { ToolTree, ToolItems };
    enum HelpItem : size_t { HelpAbout, HelpItems };
    std::array<QAction*, FileItems> mnuF{};
    std::array<QAction*, EditItems> mnuE{};
    std::array<QAction*, 6> mnuP{};
    std::array<QAction*, ToolItems> mnuT{};
    std::array<QAction*, HelpItems> mnuH{};
    enum LanguageItem : size_t { LanguageDesktop, LanguageJapanese, LanguageEnglish, LanguageItems };
    std::array<QAction*, LanguageItems> mnuL{};

    // The single-line text boxes of the Set page and the notice text, in the
    // order change tracking visits them.
    QList<QWidget*> TextBoxes() const;
    bool DataChanged(QWidget* box) const;
    void setDataChanged(QWidget* box, bool on);

    // ---- commands and enabling ----------------------------------------------
    void UpdateCommands();
    void DeleteSelectedRows(QTreeView* list);
    void mnuF_Click(int index);
    void mnuE_Click(int index);
    void mnuP_Click(int index);
    void mnuT_Click(int index);
    void mnuH_Click(int index);
    void mnuL_Click(int index);
    void tlbUnQuorin_ButtonClick(const QString& key);
    void tbsQuorin_Click();
    void Form_Resize();

    // ---- the document (frmQuorinDocument.cpp) ---------------------------------
    bool ConfirmSave();
    bool TextsChanged() const;
    void ClearChanged();
    bool SavePackList();
    // An empty, untitled document, as at start-up.
    void NewPackList();
    void OpenPackListDialog();
    void LoadPackList(const QString& path);

    // ---- the file list (frmQuorinFiles.cpp) -----------------------------------
    void AddFilesByDialog();
    // Reads the row's file now.
    void RefreshFileRow(int row);
    // Reads every row's file now and returns when all are filled; what a
    // drop, a load or coming back to the window started is finished first.
    void RefreshFileRows();
    void CheckFreshness();
    // A drop on the file list; false when the data carries no file list.
    bool DropOnFileList(const QMimeData* data);
    void lsvFile_ColumnClick(int column);

    // The extraction path dialog and the placement view (frmQuorinFiles.cpp).
    bool ShowMeltPath();
    void ShowMeltView();

    // ---- installer entries (frmQuorinEntries.cpp) -----------------------------
    // mode 0 adds an entry to the list of the selected page, 1 changes the
    // selected one; true when the user confirmed.
    bool ShowInput(int mode);

    // ---- the build (frmQuorinBuild.cpp) ---------------------------------------
    void BuildArchive();
    // The result window's text for a build that ran.
    QString ReportText(const Build::Outcome& outcome) const;

    // Close request: asks ConfirmSave; false when the window stays open.
    bool QueryUnload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateLanguageMenu();
    void CreateToolbar();
    QWidget* CreateSetPage();
    void FormLoad();
    void FormUnload();
    void ListEvents(QTreeView* list, bool enterNeedsNoModifier);
    // The page control of the selected tab.
    QWidget* ShownPage() const;
    // The list of the selected tab; null for the Set and Telop pages.
    QTreeView* ShownList() const;
    // Selects the next (1) or previous (-1) tab, round the strip.
    void StepPage(int step);
    void PopupEditMenu(const QPoint& globalPos);
    // The lines a load read other than they stand, in one message.
    void ShowLoadProblems(const QString& path, const PackListReader::Problems& problems);

    Services services_;
    std::unique_ptr<UnlhaLibrary> ownArchiver_;
    std::unique_ptr<DialogFactory> ownWindows_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<RecentFileList> recent_;
    std::array<std::unique_ptr<TextBoxAssist>, 8> assists_;
    QHash<QWidget*, bool> dataChanged_;
    bool unloaded_ = false;
    bool placed_ = false;
};
