// The placement view: where every listed file lands under the install root,
// as a tree of the extraction paths' folders. It only shows.
#pragma once

#include <QDialog>

class FileListView;
class MeltTree;
class QModelIndex;
class QTreeView;

class frmMeltView : public QDialog {
    Q_OBJECT
public:
    frmMeltView(QWidget* owner, const FileListView* lsvFile, const QString& installDir);

    // Builds the tree and runs the window until the user closes it.
    void ShowEx();
    // Everything ShowEx does before the modal loop.
    void Prepare();

    // A node's key: ".\" for the root, parent key + name + "\" for a folder,
    // parent key + name for a file.
    static QString NodeKey(const QModelIndex& node);
    // The node's picture index in imlMelt, and the one shown while selected
    // (0 when not set).
    static int NodeImage(const QModelIndex& node);
    static int NodeSelectedImage(const QModelIndex& node);

    QTreeView* trvMelt = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* owner_;
    const FileListView* lsvFile_;
    QString installDir_;
    MeltTree* nodes_;
};
