#include "FileRows.h"

#include "FileRowFormat.h"

#include <QHash>
#include <QTreeWidget>

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int IconRole = Qt::UserRole + 1;
constexpr int BytesRole = Qt::UserRole + 2;

// The size column shows grouped digits in a field of fixed width, which
// sorts as text only while every size fits the field; beyond it (10 GB and
// more) the byte count decides. A missing file, with no size, sorts first.
class FileRowItem final : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : -1;
        if (column == FileRows::ColSize) {
            const QVariant a = data(FileRows::ColSize, BytesRole);
            const QVariant b = other.data(FileRows::ColSize, BytesRole);
            if (a.isValid() != b.isValid())
                return !a.isValid();
            if (a.isValid() && a.toLongLong() != b.toLongLong())
                return a.toLongLong() < b.toLongLong();
        }
        return QTreeWidgetItem::operator<(other);
    }
};

// The index hangs off the list as a child object, so it dies with it.
class KeyIndex : public QObject {
public:
    explicit KeyIndex(QTreeWidget* list) : QObject(list) { setObjectName(QStringLiteral("FileRowsKeyIndex")); }
    QHash<QString, QTreeWidgetItem*> rows;
};

KeyIndex* IndexOf(QTreeWidget* list)
{
    auto* index = list->findChild<KeyIndex*>(QStringLiteral("FileRowsKeyIndex"), Qt::FindDirectChildrenOnly);
    return index ? index : new KeyIndex(list);
}

}  // namespace

namespace FileRows {

QString SourcePath(const QTreeWidgetItem* row) { return row->data(ColName, KeyRole).toString(); }
QString Name(const QTreeWidgetItem* row) { return row->text(ColName); }
QString ExtractPath(const QTreeWidgetItem* row) { return row->text(ColExtractPath); }
void SetExtractPath(QTreeWidgetItem* row, const QString& path) { row->setText(ColExtractPath, path); }
int IconIndex(const QTreeWidgetItem* row) { return row->data(ColName, IconRole).toInt(); }
void SetIconIndex(QTreeWidgetItem* row, int index) { row->setData(ColName, IconRole, index); }
void SetSize(QTreeWidgetItem* row, std::optional<qint64> bytes)
{
    row->setText(ColSize, bytes ? FileRowFormat::SizeText(*bytes) : QString());
    row->setData(ColSize, BytesRole, bytes ? QVariant(*bytes) : QVariant());
}

QString NewerMark(const QTreeWidgetItem* row) { return row->text(ColNewer); }
QString Modified(const QTreeWidgetItem* row) { return row->text(ColModified); }

void SetNewerMark(QTreeWidgetItem* row, bool newer)
{
    const QString mark = newer ? QStringLiteral("*") : QString();
    // An unchanged text emits no change, so a large list re-checks quietly.
    if (row->text(ColNewer) != mark)
        row->setText(ColNewer, mark);
}

QTreeWidgetItem* Find(QTreeWidget* list, const QString& sourcePath)
{
    return IndexOf(list)->rows.value(sourcePath, nullptr);
}

QTreeWidgetItem* Add(QTreeWidget* list, const QString& sourcePath, const QString& name)
{
    auto* row = new FileRowItem;
    row->setText(ColName, name);
    row->setData(ColName, KeyRole, sourcePath);
    row->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
    list->addTopLevelItem(row);
    IndexOf(list)->rows.insert(sourcePath, row);
    return row;
}

void Remove(QTreeWidget* list, QTreeWidgetItem* row)
{
    IndexOf(list)->rows.remove(SourcePath(row));
    delete row;
}

void Forget(QTreeWidget* list, const QTreeWidgetItem* row)
{
    IndexOf(list)->rows.remove(SourcePath(row));
}

void Clear(QTreeWidget* list)
{
    IndexOf(list)->rows.clear();
    list->clear();
}

}  // namespace FileRows
