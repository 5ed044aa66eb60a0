// The placement view: where every listed file lands under the install root,
// as a tree of the extraction paths' folders. It only shows.
#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>

class QTreeWidget;
class QTreeWidgetItem;

class frmMeltView : public QDialog {
    Q_OBJECT
public:
    frmMeltView(QWidget* owner, QTreeWidget* lsvFile, const QString& installDir);

    // Builds the tree and runs the window until the user closes it.
    void ShowEx();
    // Everything ShowEx does before the modal loop.
    void Prepare();

    // A node's key: ".\" for the root, parent key + name + "\" for a folder,
    // parent key + name for a file.
    static QString NodeKey(const QTreeWidgetItem* node);
    // The node's picture index in imlMelt, and the one shown while selected
    // (0 when not set).
    static int NodeImage(const QTreeWidgetItem* node);
    static int NodeSelectedImage(const QTreeWidgetItem* node);

    QTreeWidget* trvMelt = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Adds a node under the parent unless its key is there already; returns
    // whether it was added.
    bool AddNode(const QString& parentKey, const QString& key, const QString& text, int image, int selectedImage);
    QIcon Picture(int image, int selectedImage) const;

    QWidget* owner_;
    QTreeWidget* lsvFile_;
    QString installDir_;
    QHash<QString, QTreeWidgetItem*> nodes_;
    QIcon imlMelt_[4];  // 1 closed folder, 2 open folder, 3 document
};
