/*
 * Offers the files' extraction paths to a view as a tree model. Build fills one flat vector in
 * which nodes refer to each other by position, with the root at 0. A model index carries that
 * position as its internal id, so NodeOf finds its node directly, and each node's stored place
 * gives its row without a search. Positions hold only until the next Build, which is why it runs
 * inside a model reset.
 */
#include "MeltTree.h"

#include "FileRows.h"
#include "MeltPictures.h"

#include <QHash>

namespace {

// A folder's name in the child table: a file and a folder of one name are
// two nodes.
QString FolderEntry(const QString& name) { return name + u'\\'; }

}  // namespace

MeltTree::MeltTree(QObject* parent) : QAbstractItemModel(parent)
{
    using MeltPictures::Picture;
    // The item view draws a selected node in the icon's Selected mode.
    folderIcon_.addPixmap(Picture(MeltPictures::ClosedFolder), QIcon::Normal);
    // The Selected mode makes the folder under the selection look open without the model knowing
    // what is selected.
    folderIcon_.addPixmap(Picture(MeltPictures::OpenFolder), QIcon::Selected);
    fileIcon_ = QIcon(Picture(MeltPictures::Document));
}

void MeltTree::Build(const QString& rootText, const FileRows& rows)
{
    // The reset tells views to drop their indexes, whose ids would otherwise point into the old
    // vector.
    beginResetModel();
    nodes_.clear();
    // One node per row plus the root is an estimate; folders come on top, so the vector may still
    // grow.
    nodes_.reserve(size_t(rows.Count()) + 1);
    Node root;
    root.text = rootText;
    nodes_.push_back(std::move(root));
    // Each node's children by name, folders with a trailing "\".
    QHash<std::pair<int, QString>, int> children;
    children.reserve(rows.Count());
    // Returns the existing node of that name and kind under the parent, or makes one. For
    // "MyApp\Doc" with file "a.txt" in a fresh tree it makes nodes 1, 2 and 3; a second file there
    // finds 1 and 2 again and adds only itself.
    const auto child = [&](int parent, const QString& name, bool folder) {
        const std::pair<int, QString> entry{parent, folder ? FolderEntry(name) : name};
        if (const auto at = children.constFind(entry); at != children.cend())
            return at.value();
        const int made = AddChild(parent, name, folder);
        children.insert(entry, made);
        return made;
    };
    for (int i = 0; i < rows.Count(); ++i) {
        const FileRows::Row& row = rows.At(i);
        int parent = 0;
        // Splitting an empty path would still give one empty piece and put the file in a nameless
        // folder instead of the root.
        if (!row.ExtractPath.isEmpty()) {
            // Empty pieces are kept: "MyApp\" holds a folder with no name.
            for (const QString& piece : row.ExtractPath.split(u'\\', Qt::KeepEmptyParts))
                parent = child(parent, piece, true);
        }
        child(parent, row.Name, false);
    }
    endResetModel();
}

// The place is taken before the node joins its parent's children, so it equals its position there.
// The parent is looked up anew after push_back, which may move the whole vector.
int MeltTree::AddChild(int parent, const QString& text, bool folder)
{
    Node node;
    node.parent = parent;
    node.place = int(nodes_[size_t(parent)].children.size());
    node.folder = folder;
    node.text = text;
    const int made = int(nodes_.size());
    nodes_.push_back(std::move(node));
    nodes_[size_t(parent)].children.push_back(made);
    return made;
}

// Climbs to the root and adds the names on the way back: "a.txt" in "Doc" in "MyApp" gives
// ".\MyApp\Doc\a.txt". Keys are not stored, so each request builds one.
QString MeltTree::Key(int node) const
{
    if (node <= 0)
        return QStringLiteral(".\\");
    const Node& n = nodes_[size_t(node)];
    return Key(n.parent) + n.text + (n.folder ? QStringLiteral("\\") : QString());
}

const MeltTree::Node& MeltTree::NodeOf(const QModelIndex& index) const { return nodes_[size_t(index.internalId())]; }

QModelIndex MeltTree::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The invisible top level has a single row, the root node; before the first Build it has none.
    if (!parent.isValid())
        return row == 0 && !nodes_.empty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const Node& p = NodeOf(parent);
    if (row >= int(p.children.size()))
        return {};
    return createIndex(row, 0, quintptr(p.children[size_t(row)]));
}

QModelIndex MeltTree::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Node& n = NodeOf(child);
    // Only the root has a negative parent, so it alone reports the invisible top level.
    if (n.parent < 0)
        return {};
    return createIndex(nodes_[size_t(n.parent)].place, 0, quintptr(n.parent));
}

int MeltTree::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return nodes_.empty() ? 0 : 1;
    // In a tree model only column 0 carries children.
    if (parent.column() != 0)
        return 0;
    return int(NodeOf(parent).children.size());
}

int MeltTree::columnCount(const QModelIndex&) const { return 1; }

QVariant MeltTree::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node& n = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return n.text;
    case Qt::DecorationRole:
        return n.folder ? folderIcon_ : fileIcon_;
    case KeyRole:
        return Key(int(index.internalId()));
    case ImageRole:
        return int(n.folder ? MeltPictures::ClosedFolder : MeltPictures::Document);
    case SelectedImageRole:
        // A file answers 0, which is none of the picture indices.
        return n.folder ? int(MeltPictures::OpenFolder) : 0;
    default:
        return {};
    }
}

Qt::ItemFlags MeltTree::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Tells the view it need not look for children below a file.
    if (!NodeOf(index).folder)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
