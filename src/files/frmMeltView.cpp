#include "frmMeltView.h"

#include "FileListView.h"
#include "MeltTree.h"

#include <QTreeView>

frmMeltView::frmMeltView(QWidget* owner, const FileListView* lsvFile, const QString& installDir)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner), lsvFile_(lsvFile), installDir_(installDir), nodes_(new MeltTree(this))
{
    setObjectName(QStringLiteral("frmMeltView"));
    setWindowTitle(tr("配置ビュー"));
    setSizeGripEnabled(false);
    trvMelt = new QTreeView(this);
    trvMelt->setObjectName(QStringLiteral("trvMelt"));
    trvMelt->setHeaderHidden(true);
    trvMelt->setUniformRowHeights(true);
    trvMelt->setIconSize(QSize(16, 16));
    trvMelt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvMelt->setModel(nodes_);
    trvMelt->setGeometry(rect());
}

void frmMeltView::ShowEx()
{
    Prepare();
    exec();
}

QString frmMeltView::NodeKey(const QModelIndex& node) { return node.data(MeltTree::KeyRole).toString(); }
int frmMeltView::NodeImage(const QModelIndex& node) { return node.data(MeltTree::ImageRole).toInt(); }
int frmMeltView::NodeSelectedImage(const QModelIndex& node) { return node.data(MeltTree::SelectedImageRole).toInt(); }

void frmMeltView::Prepare()
{
    if (owner_) {
        setWindowIcon(owner_->windowIcon());
        // Cover the main window exactly.
        setGeometry(owner_->geometry());
    }
    nodes_->Build(installDir_.isEmpty() ? tr("(ルート)") : installDir_, lsvFile_->Rows());
    trvMelt->expandAll();
}

void frmMeltView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    trvMelt->setGeometry(0, 0, width(), height());
}
