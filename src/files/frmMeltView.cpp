#include "frmMeltView.h"

#include "FileRows.h"
#include "MeltPictures.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedImageRole = Qt::UserRole + 2;
const QString RootKey = QStringLiteral(".\\");

}  // namespace

frmMeltView::frmMeltView(QWidget* owner, QTreeWidget* lsvFile, const QString& installDir)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner), lsvFile_(lsvFile), installDir_(installDir)
{
    setObjectName(QStringLiteral("frmMeltView"));
    setWindowTitle(QStringLiteral("配置ビュー"));
    setSizeGripEnabled(false);
    trvMelt = new QTreeWidget(this);
    trvMelt->setObjectName(QStringLiteral("trvMelt"));
    trvMelt->setHeaderHidden(true);
    trvMelt->setColumnCount(1);
    trvMelt->setIconSize(QSize(16, 16));
    trvMelt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvMelt->setGeometry(rect());
    using MeltPictures::Picture;
    imlMelt_[1] = QIcon(Picture(MeltPictures::ClosedFolder));
    imlMelt_[2] = QIcon(Picture(MeltPictures::OpenFolder));
    imlMelt_[3] = QIcon(Picture(MeltPictures::Document));
}

void frmMeltView::ShowEx()
{
    Prepare();
    exec();
}

QString frmMeltView::NodeKey(const QTreeWidgetItem* node) { return node->data(0, KeyRole).toString(); }
int frmMeltView::NodeImage(const QTreeWidgetItem* node) { return node->data(0, ImageRole).toInt(); }
int frmMeltView::NodeSelectedImage(const QTreeWidgetItem* node) { return node->data(0, SelectedImageRole).toInt(); }

QIcon frmMeltView::Picture(int image, int selectedImage) const
{
    if (selectedImage == 0)
        return imlMelt_[image];
    // The item view draws a selected node in the icon's Selected mode.
    QIcon icon;
    icon.addPixmap(imlMelt_[image].pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(imlMelt_[selectedImage].pixmap(16, 16), QIcon::Selected);
    return icon;
}

bool frmMeltView::AddNode(const QString& parentKey, const QString& key, const QString& text, int image,
                          int selectedImage)
{
    if (nodes_.contains(key))
        return false;
    QTreeWidgetItem* node = nullptr;
    if (parentKey.isEmpty()) {
        node = new QTreeWidgetItem(trvMelt);
    } else {
        QTreeWidgetItem* parent = nodes_.value(parentKey, nullptr);
        if (!parent)
            return false;
        node = new QTreeWidgetItem(parent);
    }
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    node->setIcon(0, Picture(image, selectedImage));
    nodes_.insert(key, node);
    return true;
}

void frmMeltView::Prepare()
{
    if (owner_) {
        setWindowIcon(owner_->windowIcon());
        // Cover the main window exactly.
        setGeometry(owner_->geometry());
    }

    trvMelt->clear();
    nodes_.clear();
    AddNode(QString(), RootKey, installDir_.isEmpty() ? QStringLiteral("(ルート)") : installDir_,
            MeltPictures::ClosedFolder, MeltPictures::OpenFolder);
    for (int i = 0, n = lsvFile_->topLevelItemCount(); i < n; ++i) {
        const QTreeWidgetItem* row = lsvFile_->topLevelItem(i);
        const QString name = FileRows::Name(row);
        const QString extractPath = FileRows::ExtractPath(row);
        QString parentKey = RootKey;
        if (!extractPath.isEmpty()) {
            // Empty pieces are kept: "MyApp\" holds a folder with no name.
            const QStringList pieces = extractPath.split(u'\\', Qt::KeepEmptyParts);
            for (const QString& piece : pieces) {
                const QString key = parentKey + piece + u'\\';
                AddNode(parentKey, key, piece, MeltPictures::ClosedFolder, MeltPictures::OpenFolder);
                parentKey = key;
            }
        }
        AddNode(parentKey, parentKey + name, name, MeltPictures::Document, 0);
    }
    trvMelt->expandAll();
}

void frmMeltView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    trvMelt->setGeometry(0, 0, width(), height());
}
