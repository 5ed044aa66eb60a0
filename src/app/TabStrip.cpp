#include "TabStrip.h"

#include <QResizeEvent>
#include <QTabBar>

TabStrip::TabStrip(QWidget* parent) : QFrame(parent), bar_(new QTabBar(this))
{
    setFrameShape(QFrame::StyledPanel);
    bar_->setObjectName(QStringLiteral("tbsQuorinTabs"));
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
    // Strong, so that Tab reaches the tabs also where the platform tabs
    // only through text fields and lists, and a click on a tab takes the
    // focus from a page that is about to hide.
    bar_->setFocusPolicy(Qt::StrongFocus);
}

void TabStrip::AddTab(const QString& key, const QString& caption)
{
    const int i = bar_->addTab(caption);
    bar_->setTabData(i, key);
    bar_->setAccessibleTabName(i, caption);
}

QString TabStrip::SelectedKey() const
{
    const int i = bar_->currentIndex();
    return i < 0 ? QString() : bar_->tabData(i).toString();
}

int TabStrip::IndexOf(const QString& key) const
{
    for (int i = 0; i < bar_->count(); ++i)
        if (bar_->tabData(i).toString() == key)
            return i;
    return -1;
}

void TabStrip::Select(const QString& key)
{
    const int i = IndexOf(key);
    if (i >= 0)
        bar_->setCurrentIndex(i);
}

QRect TabStrip::ClientArea() const
{
    const int top = bar_->sizeHint().height();
    const int f = frameWidth();
    const QRect g = geometry();
    return QRect(g.left() + f, g.top() + top + f, qMax(0, g.width() - 2 * f), qMax(0, g.height() - top - 2 * f));
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}
