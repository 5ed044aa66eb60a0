// The main window's set-up and close, and the window-level state its
// controls hold. The widget tree is built in frmQuorinLayout.cpp; commands,
// enabling and events are in frmQuorinCommands.cpp.
#include "frmQuorin.h"

#include "QtDialogFactory.h"
#include "StatusPanels.h"
#include "TabStrip.h"
#include "outside/RecentFileList.h"
#include "outside/SettingsStore.h"
#include "outside/TextBoxAssist.h"
#include "outside/UnlhaLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

frmQuorin::frmQuorin(const Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    Q_ASSERT(services_.dialogs);
    if (!services_.windows) {
        ownWindows_ = std::make_unique<QtDialogFactory>(*services_.dialogs);
        services_.windows = ownWindows_.get();
    }
    setObjectName(QStringLiteral("frmQuorin"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreateControls();
    FormLoad();
}

frmQuorin::~frmQuorin() = default;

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
bool frmQuorin::KeepLha() const { return mnuF[FileKeepLha]->isChecked(); }
QString frmQuorin::KeyOf(Page page)
{
    static const char* const keys[kPages] = {"File", "Set", "Group", "Class", "Telop"};
    return QString::fromLatin1(keys[int(page)]);
}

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
    mnuF[FileKeepLha]->setChecked(settings_->GetValue(QStringLiteral("LhaUnDel"), false).toBool());

    ArchiveFolder = QDir::currentPath();
    ArchiveName.clear();

    recent_ = std::make_unique<RecentFileList>();
    recent_->setAppName(appName());
    for (size_t i = FileRecentFirst; i <= FileRecentLast; ++i)
        recent_->AddMenuSlot(mnuF[i]);

    QLineEdit* assisted[8] = {txtWindowTitle, txtInstallTitle, txtInstallDir, txtClassTitle,
                              txtGroupTitle,  txtCommand,      txtVersion,    txtPublisher};
    for (size_t i = 0; i < 6; ++i) {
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
    settings_->SaveValue(QStringLiteral("LhaUnDel"), mnuF[FileKeepLha]->isChecked());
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
