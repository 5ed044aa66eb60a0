#include "StatusPanels.h"

#include <QHBoxLayout>
#include <QLabel>

StatusPanels::StatusPanels(QWidget* parent) : QFrame(parent), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(2, 1, 2, 1);
    layout_->setSpacing(2);
}

QLabel* StatusPanels::AddPanel(const QString& key, const QString& text, int width, int minWidth, bool stretch)
{
    auto* label = new QLabel(text, this);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(minWidth > 0 ? minWidth : width);
    // A designed width narrower than its caption in this font would clip it.
    if (!stretch)
        label->setFixedWidth(text.isEmpty() ? width : qMax(width, label->sizeHint().width()));
    label->setToolTip(text);
    label->setAccessibleName(key.isEmpty() ? text : key);
    label->setObjectName(key);
    layout_->addWidget(label, stretch ? width : 0);
    if (!key.isEmpty())
        panels_.insert(key, label);
    return label;
}
