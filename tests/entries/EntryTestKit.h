// Shared by the entry tests: a main window on scripted dialogs, rows for its
// lists, and a real entry dialog answering the window's Edit commands without
// a modal loop.
#pragma once

#include "ScriptedWindow.h"
#include "app/frmQuorin.h"
#include "entries/frmInput.h"

#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <memory>

struct EntryWindow : ScriptedWindow {
    std::unique_ptr<frmQuorin>& window = w;

    QTreeWidget* List(const QString& kind) const
    {
        return kind == QLatin1String("Class") ? window->lsvClass : window->lsvGroup;
    }

    static EntryKind KindOf(const QString& page)
    {
        return page == QLatin1String("Class") ? EntryKind::Class : EntryKind::Group;
    }

    // A dialog as the Edit command would build it, for the given page.
    std::unique_ptr<frmInput> Dialog(const QString& page)
    {
        window->SelectPage(page);
        return std::make_unique<frmInput>(frmInput::Context{window.get(), KindOf(page), &dialogs});
    }

    // The window's entry dialog becomes a real one, prepared as the window
    // asked and driven by act; what it accepted is the answer.
    void AnswerEntriesWith(std::function<void(frmInput&)> act)
    {
        windows.onEntry = [this, act](const ScriptedDialogFactory::EntryRequest& request) {
            frmInput dialog({window.get(), request.kind, &dialogs});
            dialog.Prepare(request.current);
            act(dialog);
            return dialog.Result();
        };
    }
};

inline Entry EntryOf(const QStringList& texts)
{
    Entry e;
    for (size_t i = 0; i < e.Fields.size(); ++i)
        e.Fields[i] = texts.value(qsizetype(i));
    return e;
}

inline QStringList TextsOf(const Entry& e)
{
    return QStringList(e.Fields.begin(), e.Fields.end());
}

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
