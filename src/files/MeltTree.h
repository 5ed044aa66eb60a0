// The placement tree's nodes: the install root, the folders of the rows'
// extraction paths and the files in them, built from the rows in one pass.
// A node is plain data (its text shares the row's name), so a list of a
// hundred thousand files makes a tree of as many nodes in a blink.
//
// Keys, as the placement view names nodes: ".\" for the root, parent key +
// folder name + "\" for a folder, parent key + file name for a file. A node
// whose key is taken already is left out, so folders shared by several files
// appear once and so does a file name twice in one folder.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>

#include <vector>

class FileRows;

class MeltTree : public QAbstractItemModel {
    Q_OBJECT
public:
    // Beside the text and picture, a node answers these roles.
    enum Role { KeyRole = Qt::UserRole, ImageRole, SelectedImageRole };

    explicit MeltTree(QObject* parent = nullptr);

    // Builds the tree anew: the root, titled rootText, and every row in list
    // order; children in the order they were first added.
    void Build(const QString& rootText, const FileRows& rows);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        int parent = -1;
        int place = 0;  // among the parent's children
        bool folder = true;
        QString text;
        std::vector<int> children;
    };
    int AddChild(int parent, const QString& text, bool folder);
    QString Key(int node) const;
    const Node& NodeOf(const QModelIndex& index) const;

    std::vector<Node> nodes_;
    QIcon folderIcon_;  // closed, and open while selected
    QIcon fileIcon_;
};
