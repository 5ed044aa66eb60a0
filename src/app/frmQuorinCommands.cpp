// The main window's commands: the menu and toolbar dispatch, which commands
// are enabled, the page switch and the events of the lists.
#include "frmQuorin.h"

#include "SelectedRows.h"
#include "TabStrip.h"
#include "files/FileRows.h"
#include "document/LoadTarget.h"
#include "files/FileListView.h"
#include "entries/PathVariables.h"
#include "outside/DialogService.h"
#include "outside/RecentFileList.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

// ---- pages and layout --------------------------------------------------------------

QWidget* frmQuorin::ShownPage() const
{
    QWidget* page[kPages] = {lsvFile, picSet, lsvGroup, lsvClass, txtTelop};
    for (int i = 0; i < kPages; ++i) {
        if (PageShown(Page(i)))
            return page[i];
    }
    return nullptr;
}

QTreeView* frmQuorin::ShownList() const
{
    return PageShown(Page::File)    ? static_cast<QTreeView*>(lsvFile)
           : PageShown(Page::Group) ? lsvGroup
           : PageShown(Page::Class) ? lsvClass
                                    : nullptr;
}

void frmQuorin::tbsQuorin_Click()
{
    QWidget* focused = QApplication::focusWidget();
    QWidget* page[kPages] = {lsvFile, picSet, lsvGroup, lsvClass, txtTelop};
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

// ---- commands --------------------------------------------------------------------

void frmQuorin::UpdateCommands()
{
    for (const char* key : {"Add", "Modify", "Delete", "Pack"})
        buttons.value(QString::fromLatin1(key))->setEnabled(false);
    QTreeView* list = ShownList();
    if (list) {
        buttons.value(QStringLiteral("Add"))->setEnabled(true);
        if (list->selectionModel()->hasSelection()) {
            buttons.value(QStringLiteral("Modify"))->setEnabled(true);
            buttons.value(QStringLiteral("Delete"))->setEnabled(true);
        }
    }
    if (lsvFile->Rows().Count() > 0)
        buttons.value(QStringLiteral("Pack"))->setEnabled(true);
    mnuF[FileBuild]->setEnabled(buttons.value(QStringLiteral("Pack"))->isEnabled());
    mnuE[EditAdd]->setEnabled(buttons.value(QStringLiteral("Add"))->isEnabled());
    mnuE[EditModify]->setEnabled(buttons.value(QStringLiteral("Modify"))->isEnabled());
    mnuE[EditDelete]->setEnabled(buttons.value(QStringLiteral("Delete"))->isEnabled());
}

void frmQuorin::DeleteSelectedRows(QTreeView* list)
{
    int removed = 0;
    if (list == lsvFile) {
        removed = lsvFile->RemoveSelected();  // selects the row that is current then
    } else if (auto* entries = qobject_cast<QTreeWidget*>(list)) {
        removed = RemoveSelectedRows(entries);
        if (QTreeWidgetItem* current = entries->currentItem())
            current->setSelected(true);
    }
    // Nothing removed is nothing to save.
    if (removed > 0)
        setChanged(true);
}

void frmQuorin::tlbUnQuorin_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Open"))
        mnuF_Click(FileOpen);
    else if (key == QLatin1String("Save"))
        mnuF_Click(FileSave);
    else if (key == QLatin1String("Add"))
        mnuE_Click(EditAdd);
    else if (key == QLatin1String("Modify"))
        mnuE_Click(EditModify);
    else if (key == QLatin1String("Delete"))
        mnuE_Click(EditDelete);
    else if (key == QLatin1String("Tree"))
        mnuT_Click(ToolTree);
    else if (key == QLatin1String("Pack"))
        mnuF_Click(FileBuild);
}

void frmQuorin::mnuF_Click(int index)
{
    switch (index) {
    case FileNew:
        if (ConfirmSave())
            NewPackList();
        break;
    case FileOpen:
        if (ConfirmSave())
            OpenPackListDialog();
        break;
    case FileSave:
        SavePackList();
        break;
    case FileBuild:
        if (mnuF[FileBuild]->isEnabled() && ConfirmSave())
            BuildArchive();
        break;
    case FileKeepLha:
        mnuF[FileKeepLha]->setChecked(!mnuF[FileKeepLha]->isChecked());
        break;
    case FileQuit:
        close();
        return;
    default:
        if (index >= int(FileRecentFirst) && index <= int(FileRecentLast)) {
            const QString path = RecentFileList::PathOf(mnuF[size_t(index)]);
            // Gone: said before the save question, which would be for nothing.
            if (!LoadTarget::IsPlainFile(path)) {
                recent().RemoveFile(path);
                dialogs().MessageBox(this, tr("ファイルが有りません(%1)\n最近使ったファイルの一覧から外しました").arg(path),
                                     MsgStyle::OkExclamation, appName());
            } else if (ConfirmSave()) {
                LoadPackList(path);
            }
        }
        break;
    }
    UpdateCommands();
}

void frmQuorin::mnuE_Click(int index)
{
    if (index >= 0 && index < int(EditItems) && mnuE[size_t(index)]->isEnabled()) {
        const bool filePage = PageShown(Page::File);
        switch (index) {
        case EditAdd:
            if (filePage)
                AddFilesByDialog();
            else if (ShowInput(0))
                setChanged(true);
            CheckFreshness();
            break;
        case EditModify:
            if (filePage ? ShowMeltPath() : ShowInput(1))
                setChanged(true);
            break;
        case EditDelete:
            if (QTreeView* list = ShownList())
                DeleteSelectedRows(list);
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
        PathVariables::InsertAtCaret(focused, mnuP[size_t(index)]->text());
    UpdateCommands();
}

void frmQuorin::mnuT_Click(int index)
{
    if (index == int(ToolTree))
        ShowMeltView();
}

void frmQuorin::mnuH_Click(int index)
{
    if (index == int(HelpAbout))
        dialogs().AboutBox(this, QApplication::applicationName().isEmpty() ? appName() : QApplication::applicationName(),
                           QApplication::applicationVersion());
    UpdateCommands();
}

// ---- list events -------------------------------------------------------------------

void frmQuorin::ListEvents(QTreeView* list, bool enterNeedsNoModifier)
{
    list->setProperty("enterNeedsNoModifier", enterNeedsNoModifier);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // The commands follow the selection however it was made: by the mouse,
    // the keyboard or the program.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommands(); });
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
    for (QTreeView* list : {static_cast<QTreeView*>(lsvFile), static_cast<QTreeView*>(lsvGroup),
                            static_cast<QTreeView*>(lsvClass)}) {
        if (!list)
            continue;
        if (watched == list && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
                if (!list->property("enterNeedsNoModifier").toBool() || mods == Qt::NoModifier)
                    mnuE_Click(EditModify);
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
                    mnuE_Click(EditModify);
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
