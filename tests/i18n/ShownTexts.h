// The texts a window shows a user or reads out to a screen reader, taken
// from its widget tree, and the words in them that belong to the other
// language. The user's own data (paths, names, values) is taken out first:
// it is in whatever language the user wrote it.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace ShownTexts {

struct Text {
    QString where;  // the window, then the control's design name
    QString text;
};

inline bool HasJapanese(const QString& s)
{
    static const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{30ff}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return s.contains(japanese);
}

// Words that stay as they are in Japanese: names of files, formats, keys,
// commands and units, and the installer's keys the dialogs name.
inline const QStringList& SameInEveryLanguage()
{
    static const QStringList words{
        "OK", "UTF-8", "CP932", "LHA", "UNLHA32.DLL", "libunlha32.so", "quorin-sfx.exe", "Windows", "FIFO", "NUL", "CON",
        "PRN", "AUX", "COM1", "LPT1", "SHA-256", "KiB", "MB", "Quorin", "quorin", "quorin-build", "exe", "qrnl", "lzh",
        "PACK", "NAME", "PATH", "FILE", "SET", "CLASS", "GROUP", "TELOP", "Group", "Title", "name", "name2", "ext", "title",
        "key", "MyApp", "Doc", "OUTPUT.exe", "lh0", "lh5", "lh6", "lh7", "Ctrl", "SIGINT", "SIGTERM", "SIGHUP", "SOURCE_DATE_EPOCH"};
    return words;
}

// `text` without the user's data: every path in `folder`, then the values,
// longest first, so a value that holds a shorter one goes whole.
inline QString WithoutUserData(QString text, QStringList userData, const QString& folder = {})
{
    if (!folder.isEmpty())
        text.remove(QRegularExpression(QRegularExpression::escape(folder) + QStringLiteral("[^\\s)）」”,]*")));
    std::sort(userData.begin(), userData.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& d : userData)
        if (!d.isEmpty())
            text.remove(d);
    // The path variables and the set-up keys are the installer's names, the
    // same everywhere; rich text's tags are no words.
    static const QRegularExpression variable(QStringLiteral("%[A-Za-z]+%"));
    static const QRegularExpression setupKey(QStringLiteral("\\$[A-Za-z]+"));
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    return text.remove(variable).remove(setupKey).remove(tag);
}

// The English words of `text` that a Japanese window should not show.
inline QStringList EnglishWords(const QString& text)
{
    // A file name or a name with a hyphen is one word.
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9_.\\-]*[A-Za-z0-9]"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!SameInEveryLanguage().contains(w))
            found << w;
    }
    return found;
}

// What is wrong with `text` for a window in Japanese (japanese) or English:
// empty when nothing.
inline QString OtherLanguage(const QString& text, bool japanese, const QStringList& userData, const QString& folder = {})
{
    const QString own = WithoutUserData(text, userData, folder);
    if (!japanese)
        return HasJapanese(own) ? QStringLiteral("Japanese in it") : QString();
    const QStringList english = EnglishWords(own);
    return english.isEmpty() ? QString() : QStringLiteral("English words: ") + english.join(u' ');
}

inline QString NameOf(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

inline void Add(QList<Text>& out, const QString& where, const QString& text)
{
    if (!text.trimmed().isEmpty())
        out.append({where, text});
}

inline void AddAction(QList<Text>& out, const QString& where, const QAction* a)
{
    if (a->isSeparator())
        return;
    for (const QString& t : {a->text(), a->toolTip(), a->statusTip(), a->whatsThis(), a->iconText()})
        Add(out, where + u'/' + NameOf(a), t);
}

// The program's texts in a view's model: its headers, and the tool tips and
// descriptions of its items. What the items show is the user's data.
inline void AddModel(QList<Text>& out, const QString& where, const QAbstractItemModel* model, const QModelIndex& parent = {})
{
    if (!parent.isValid()) {
        for (int c = 0; c < model->columnCount(); ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                Add(out, where + QStringLiteral("/header%1").arg(c), model->headerData(c, Qt::Horizontal, role).toString());
    }
    for (int r = 0; r < model->rowCount(parent); ++r) {
        for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex i = model->index(r, c, parent);
            for (int role : {int(Qt::ToolTipRole), int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)})
                Add(out, where + QStringLiteral("/row%1").arg(r), i.data(role).toString());
        }
        const QModelIndex first = model->index(r, 0, parent);
        if (model->hasChildren(first))
            AddModel(out, where, model, first);
    }
}

// Every text `root` and the widgets in it show or give a screen reader:
// titles, captions, tool tips, status tips, accessible names and
// descriptions, menus and their items, tabs, column headers.
inline QList<Text> Of(QWidget* root)
{
    QList<Text> out;
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QString where = NameOf(root) + u'/' + NameOf(w);
        if (w->isWindow())
            Add(out, where, w->windowTitle());
        for (const QString& t : {w->toolTip(), w->statusTip(), w->whatsThis(), w->accessibleName(), w->accessibleDescription()})
            Add(out, where, t);
        if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w)) {
            Add(out, where + QStringLiteral("/spoken"), spoken->text(QAccessible::Name));
            Add(out, where + QStringLiteral("/spoken"), spoken->text(QAccessible::Description));
        }
        if (auto* l = qobject_cast<QLabel*>(w))
            Add(out, where, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            Add(out, where, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            Add(out, where, g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w))
            Add(out, where, e->placeholderText());
        if (auto* m = qobject_cast<QMenu*>(w))
            Add(out, where, m->title());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) {
                Add(out, where, t->tabText(i));
                Add(out, where, t->tabToolTip(i));
            }
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            AddModel(out, where, v->model());
        for (const QAction* a : w->actions())
            AddAction(out, where, a);
    }
    return out;
}

}  // namespace ShownTexts
