// The language submenu: the window's own choice of language, which
// overrides the desktop's (QUORIN_LANG overrides both). The texts are put
// in place at start-up, so a choice is in force from the next start; the
// menu says so.
#include "frmQuorin.h"

#include "outside/SettingsStore.h"
#include "outside/UiLanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// The stored value of each item, in LanguageItem order.
const char* const kStored[frmQuorin::LanguageItems] = {"", "ja", "en"};

}  // namespace

void frmQuorin::CreateLanguageMenu()
{
    mnuLanguage = mnuTool->addMenu(tr("表示言語(&L)"));
    mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
    const char* const captions[LanguageItems] = {QT_TR_NOOP("デスクトップに合わせる(&D)"), QT_TR_NOOP("日本語(&J)"),
                                                 QT_TR_NOOP("英語(&E)")};
    auto* group = new QActionGroup(mnuLanguage);
    for (int i = 0; i < int(LanguageItems); ++i) {
        QAction* a = mnuLanguage->addAction(tr(captions[i]));
        a->setObjectName(QStringLiteral("mnuL%1").arg(i));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { mnuL_Click(i); });
        mnuL[size_t(i)] = a;
    }
    mnuLanguage->addSeparator();
    QAction* note = mnuLanguage->addAction(tr("次回の起動から有効になります"));
    note->setObjectName(QStringLiteral("mnuLanguageNote"));
    note->setEnabled(false);
    // Shows the stored choice each time, as another window may have changed it.
    connect(mnuLanguage, &QMenu::aboutToShow, this, [this] {
        const QString stored = settings().GetValue(UiLanguage::SettingKey, QString()).toString();
        size_t shown = LanguageDesktop;
        for (size_t i = 0; i < LanguageItems; ++i)
            if (stored == QLatin1String(kStored[i]))
                shown = i;
        mnuL[shown]->setChecked(true);
    });
}

void frmQuorin::mnuL_Click(int index)
{
    if (index < 0 || index >= int(LanguageItems))
        return;
    settings().SaveValue(UiLanguage::SettingKey, QString::fromLatin1(kStored[index]));
    mnuL[size_t(index)]->setChecked(true);
}
