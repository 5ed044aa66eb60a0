// The layout rule: the controls follow the window's size, step by step.
#include "ScriptedDialogService.h"
#include "app/StatusPanels.h"
#include "app/TabStrip.h"
#include "app/Twips.h"
#include "app/frmQuorin.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

class tst_Layout : public QObject {
    Q_OBJECT
    ScriptedDialogService dialogs;
    std::unique_ptr<frmQuorin> w;

private slots:
    void init()
    {
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        w = std::make_unique<frmQuorin>(s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() { w.reset(); }

    void designedSizeStacksTheBars()
    {
        QWidget* client = w->centralWidget();
        QCOMPARE(client->width(), TwipsToPixels(w.get(), 11445));
        const int hc = w->clbQuorin->height();
        QCOMPARE(w->stbExe->geometry(), QRect(0, hc, client->width(), w->stbExe->height()));
        QCOMPARE(w->tbsQuorin->y(), hc + w->stbExe->height());
        QCOMPARE(w->tbsQuorin->width(), client->width());
        QCOMPARE(w->tbsQuorin->geometry().bottom() + 1, w->stbQuorin->y());
        QCOMPARE(w->stbQuorin->geometry().bottom() + 1, client->height());
        // Every page fills the inside of the tab strip, visible or not.
        for (QWidget* page : {static_cast<QWidget*>(w->lsvFile), w->picSet, static_cast<QWidget*>(w->lsvGroup),
                              static_cast<QWidget*>(w->lsvClass), static_cast<QWidget*>(w->txtTelop)})
            QCOMPARE(page->geometry(), w->tbsQuorin->ClientArea());
    }

    void tooSmallKeepsTheTabStripThenLaysOutAgain()
    {
        const QRect before = w->tbsQuorin->geometry();
        w->resize(200, 40);
        QTest::qWait(0);
        QCOMPARE(w->tbsQuorin->height(), before.height());
        w->resize(900, 700);
        QTest::qWait(0);
        QCOMPARE(w->tbsQuorin->width(), w->centralWidget()->width());
        QCOMPARE(w->tbsQuorin->geometry().bottom() + 1, w->stbQuorin->y());
    }

    void minimiseAndRestore()
    {
        const QRect before = w->tbsQuorin->geometry();
        w->showMinimized();
        QTest::qWait(0);
        w->showNormal();
        QTest::qWait(0);
        QCOMPARE(w->tbsQuorin->geometry(), before);
    }

    void everyControlHasAnAccessibleName()
    {
        QStringList unnamed;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const bool named = qobject_cast<QLineEdit*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QTreeWidget*>(c) ||
                               qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QToolButton*>(c) ||
                               dynamic_cast<StatusPanels*>(c) || dynamic_cast<StatusPanels*>(c->parentWidget());
            if (!named || c->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(c->metaObject()->className()), c->objectName());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void pageSwitchShowsExactlyOnePage()
    {
        const char* keys[] = {"File", "Set", "Group", "Class", "Telop"};
        QWidget* pages[] = {w->lsvFile, w->picSet, w->lsvGroup, w->lsvClass, w->txtTelop};
        for (int k = 0; k < 5; ++k) {
            w->SelectPage(keys[k]);
            for (int p = 0; p < 5; ++p)
                QCOMPARE(pages[p]->isVisible(), p == k);
        }
    }
};

QTEST_MAIN(tst_Layout)
#include "tst_Layout.moc"
