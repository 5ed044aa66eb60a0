// The placement tree: keys, texts, pictures, order and expansion, built
// from file rows without running the window's modal loop.
#include "files/FileListView.h"
#include "files/frmMeltView.h"

#include <QTest>
#include <QTreeView>

namespace {

// One line per node, depth-first: indentation, key, text, pictures.
QStringList Dump(QTreeView* tree)
{
    QStringList out;
    const QAbstractItemModel* model = tree->model();
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& node, int depth) {
        const int children = model->rowCount(node);
        QVERIFY2(tree->isExpanded(node) || children == 0, qPrintable(frmMeltView::NodeKey(node)));
        out << QStringLiteral("%1%2|%3|%4/%5")
                   .arg(QString(depth * 2, u' '), frmMeltView::NodeKey(node), node.data().toString())
                   .arg(frmMeltView::NodeImage(node))
                   .arg(frmMeltView::NodeSelectedImage(node));
        for (int i = 0; i < children; ++i)
            walk(model->index(i, 0, node), depth + 1);
    };
    for (int i = 0; i < model->rowCount(); ++i)
        walk(model->index(i, 0), 0);
    return out;
}

}  // namespace

class tst_frmMeltView : public QObject {
    Q_OBJECT
private slots:
    void tree_data();
    void tree();
    void coversOwnerAndFollowsResize();
};

void tst_frmMeltView::tree_data()
{
    QTest::addColumn<QString>("installDir");
    QTest::addColumn<QStringList>("rows");  // "name|extraction path"
    QTest::addColumn<QStringList>("nodes");
    QTest::newRow("no rows, empty install dir") << QString() << QStringList{} << QStringList{".\\|(ルート)|1/2"};
    QTest::newRow("install dir as root text")
        << QStringLiteral("%ProgramFiles%\\MyApp") << QStringList{}
        << QStringList{".\\|%ProgramFiles%\\MyApp|1/2"};
    QTest::newRow("folders in order of first appearance")
        << QString() << QStringList{"a.txt|", "b.txt|MyApp", "c.txt|MyApp\\Doc"}
        << QStringList{".\\|(ルート)|1/2",
                       "  .\\a.txt|a.txt|3/0",
                       "  .\\MyApp\\|MyApp|1/2",
                       "    .\\MyApp\\b.txt|b.txt|3/0",
                       "    .\\MyApp\\Doc\\|Doc|1/2",
                       "      .\\MyApp\\Doc\\c.txt|c.txt|3/0"};
    QTest::newRow("same name and path once")
        << QString() << QStringList{"x.dll|Bin", "x.dll|Bin", "y.dll|Bin"}
        << QStringList{".\\|(ルート)|1/2", "  .\\Bin\\|Bin|1/2", "    .\\Bin\\x.dll|x.dll|3/0",
                       "    .\\Bin\\y.dll|y.dll|3/0"};
    QTest::newRow("trailing backslash gives an unnamed folder")
        << QString() << QStringList{"a.txt|MyApp\\"}
        << QStringList{".\\|(ルート)|1/2", "  .\\MyApp\\|MyApp|1/2", "    .\\MyApp\\\\||1/2",
                       "      .\\MyApp\\\\a.txt|a.txt|3/0"};
    QTest::newRow("folder and file of one name")
        << QString() << QStringList{"Doc|", "a.txt|Doc"}
        << QStringList{".\\|(ルート)|1/2", "  .\\Doc|Doc|3/0", "  .\\Doc\\|Doc|1/2", "    .\\Doc\\a.txt|a.txt|3/0"};
}

void tst_frmMeltView::tree()
{
    QFETCH(QString, installDir);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, nodes);
    FileListView list;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList parts = rows[i].split(u'|');
        list.Rows().SetExtractPath(list.Rows().Add(QStringLiteral("/src%1/%2").arg(i).arg(parts[0]), parts[0]), parts[1]);
    }
    frmMeltView view(nullptr, &list, installDir);
    view.Prepare();
    QCOMPARE(view.windowTitle(), QStringLiteral("配置ビュー"));
    QCOMPARE(Dump(view.findChild<QTreeView*>(QStringLiteral("trvMelt"))), nodes);
}

void tst_frmMeltView::coversOwnerAndFollowsResize()
{
    QWidget owner;
    owner.setGeometry(120, 90, 700, 500);
    FileListView list;
    frmMeltView view(&owner, &list, QString());
    view.Prepare();
    QCOMPARE(view.geometry(), owner.geometry());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* tree = view.findChild<QTreeView*>(QStringLiteral("trvMelt"));
    QCOMPARE(tree->geometry(), QRect(QPoint(0, 0), view.size()));
    view.resize(430, 260);
    QTRY_COMPARE(tree->geometry(), QRect(0, 0, 430, 260));
}

QTEST_MAIN(tst_frmMeltView)
#include "tst_frmMeltView.moc"
