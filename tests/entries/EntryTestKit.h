// Shared by the entry tests: a main window on scripted dialogs, rows for its
// lists, and a way to act inside the entry dialog while its modal loop runs.
#pragma once

#include "ScriptedWindow.h"
#include "app/frmQuorin.h"
#include "entries/frmInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

struct EntryWindow : ScriptedWindow {
    std::unique_ptr<frmQuorin>& window = w;

    QTreeWidget* List(const QString& kind) const
    {
        return kind == QLatin1String("Class") ? window->lsvClass : window->lsvGroup;
    }

    // A dialog as the Edit command would build it, for the given page.
    std::unique_ptr<frmInput> Dialog(const QString& page)
    {
        window->SelectPage(page);
        return std::make_unique<frmInput>(
            frmInput::Context{window.get(), page, window->lsvGroup, window->lsvClass, &dialogs});
    }
};

inline QStringList RowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << row->text(i);
    return texts;
}

inline QTreeWidgetItem* AddRow(QTreeWidget* list, const QStringList& texts)
{
    auto* row = new QTreeWidgetItem(texts);
    list->addTopLevelItem(row);
    return row;
}

inline QList<QStringList> AllRows(const QTreeWidget* list)
{
    QList<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << RowTexts(list->topLevelItem(i));
    return rows;
}

inline void Fill(frmInput& dialog, const QStringList& texts)
{
    for (int i = 0; i < 4; ++i)
        dialog.findChild<QLineEdit*>(QStringLiteral("txtField%1").arg(i))->setText(texts.value(i));
}

// Runs act on the entry dialog once its modal loop is running. Whatever act
// does, the dialog is closed afterwards, so a test can never hang in exec().
// The returned flag says whether a dialog was found.
inline std::shared_ptr<bool> WhenDialogOpens(std::function<void(frmInput&)> act)
{
    auto opened = std::make_shared<bool>(false);
    QTimer::singleShot(0, [act, opened] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QPointer<frmInput> dialog = qobject_cast<frmInput*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            *opened = true;
            act(*dialog);
            if (dialog && dialog->isVisible())
                dialog->reject();
            return;
        }
    });
    return opened;
}
