// Every caption whole at the designed size, in each language: English texts
// are longer than the Japanese ones the windows were drawn for. Each label,
// button, check box, tab, toolbar button and menu title shown at the
// designed size has the width its text needs and lies inside its window.
#include "ScriptedWindow.h"
#include "TestFiles.h"
#include "app/LanguageFont.h"
#include "build/frmProgress.h"
#include "build/frmResult.h"
#include "entries/frmInput.h"
#include "files/FileListView.h"
#include "files/frmMeltPath.h"
#include "files/frmMeltView.h"
#include "outside/UiLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using UiLanguage::Language;
Q_DECLARE_METATYPE(UiLanguage::Language)

namespace {

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The captions in `window` that the user sees cut: narrower than their
// text, or reaching out of the window.
QStringList Cut(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap())
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        if (text.isEmpty())
            continue;
        const QString what = QStringLiteral("%1/%2 \"%3\"").arg(NameOf(window), NameOf(w), text);
        if (w->sizeHint().width() > w->width())
            cut << QStringLiteral("%1: needs %2 px, has %3").arg(what).arg(w->sizeHint().width()).arg(w->width());
        // Inside what holds it, all the way up to the window; a sheet larger
        // than its scroll area is caught by the scroll bars.
        for (QWidget* c = w; c != window; c = c->parentWidget()) {
            QWidget* holder = c->parentWidget();
            if (holder->parentWidget() && qobject_cast<QScrollArea*>(holder->parentWidget()))
                break;
            if (!holder->rect().contains(c->geometry())) {
                cut << QStringLiteral("%1: reaches out of %2").arg(what, NameOf(holder));
                break;
            }
        }
    }
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (bar->isVisibleTo(window) && bar->sizeHint().width() > bar->width())
            cut << QStringLiteral("%1/%2: the tabs need %3 px, have %4").arg(NameOf(window), NameOf(bar)).arg(bar->sizeHint().width()).arg(bar->width());
    }
    return cut;
}

}  // namespace

class tst_Widths : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase()
    {
        UiLanguage::Install(Language::Japanese);
        LanguageFont::Use(Language::Japanese);
    }
    void captionsAreWhole_data();
    void captionsAreWhole();
};

void tst_Widths::captionsAreWhole_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("Japanese") << Language::Japanese;
    QTest::newRow("English") << Language::English;
}

void tst_Widths::captionsAreWhole()
{
    QFETCH(Language, language);
    QVERIFY(UiLanguage::Install(language));
    const QFont before = QApplication::font();
    LanguageFont::Use(language);
    QTemporaryDir dir;
    Touch(dir.filePath("app/viewer.exe"), "MZ");
    Touch(dir.filePath("list.qrnl"), "[FILE]\r\napp/viewer.exe=viewer.exe\r\n[SET]\r\n$InstallTitle=V\r\n");

    QStringList cut;
    {
        ScriptedWindow s(dir.filePath("list.qrnl"));
        frmQuorin& w = *s.w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The newer-files notice, the longest status text.
        Touch(dir.filePath("out/v.exe"), "MZ");
        w.ArchiveFolder = dir.filePath("out");
        w.ArchiveName = QStringLiteral("v.exe");
        w.CheckFreshness();
        for (const auto page : {frmQuorin::Page::File, frmQuorin::Page::Set, frmQuorin::Page::Group, frmQuorin::Page::Class,
                                frmQuorin::Page::Telop}) {
            w.SelectPage(page);
            QCoreApplication::processEvents();
            cut += Cut(&w);
        }
        // The Set page's sheet fits the page at the designed size.
        auto* area = qobject_cast<QScrollArea*>(w.picSet);
        QVERIFY(area);
        w.SelectPage(frmQuorin::Page::Set);
        QCoreApplication::processEvents();
        if (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0)
            cut << QStringLiteral("the Set page scrolls at the designed size: sheet %1x%2 in %3x%4")
                       .arg(area->widget()->width()).arg(area->widget()->height())
                       .arg(area->viewport()->width()).arg(area->viewport()->height());
        // Every toolbar button and menu has room in the bars.
        for (QAction* a : w.tlbUnQuorin->actions())
            if (QWidget* b = w.tlbUnQuorin->widgetForAction(a); b && !b->isVisible())
                cut << QStringLiteral("the toolbar has no room for %1").arg(a->text());
        for (QAction* a : w.menuBar()->actions())
            if (!w.menuBar()->actionGeometry(a).isValid() || !w.menuBar()->rect().contains(w.menuBar()->actionGeometry(a)))
                cut << QStringLiteral("the menu bar has no room for %1").arg(a->text());

        // The dialogs as ShowEx shows them.
        for (const EntryKind kind : {EntryKind::Group, EntryKind::Class}) {
            frmInput input({&w, kind, &s.dialogs});
            input.Prepare(std::nullopt);
            input.show();
            cut += Cut(&input);
        }
        w.lsvFile->Select(0);
        frmMeltPath path(&w, w.lsvFile, s.dialogs);
        path.Prepare();
        path.show();
        cut += Cut(&path);
        frmMeltView view(&w, w.lsvFile, QString());
        view.show();
        cut += Cut(&view);
        frmProgress progress(&w);
        progress.show();
        cut += Cut(&progress);
        progress.cmdCancel->click();
        cut += Cut(&progress);
        frmResult result;
        result.Text(QStringLiteral("x"));
        result.PlaceOver(&w);
        result.show();
        cut += Cut(&result);
    }
    QApplication::setFont(before);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

QTEST_MAIN(tst_Widths)
#include "tst_Widths.moc"
