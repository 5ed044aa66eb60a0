#include "StatusPanels.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>

namespace {

// Name: the caption and the current text; description: the text alone.
// Both are read from the label when asked, so they are never stale.
class StatusPanelAccessible final : public QAccessibleWidget {
public:
    explicit StatusPanelAccessible(StatusPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* panel = static_cast<const StatusPanel*>(widget());
        switch (t) {
        case QAccessible::Name:
            return panel->SpokenName();
        case QAccessible::Description:
            return panel->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

QAccessibleInterface* PanelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("StatusPanel") && object && object->isWidgetType())
        return new StatusPanelAccessible(static_cast<StatusPanel*>(object));
    return nullptr;
}

}  // namespace

StatusPanel::StatusPanel(const QString& caption, const QString& text, QWidget* parent)
    : QLabel(text, parent), caption_(caption)
{
    static const bool installed = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString StatusPanel::SpokenName() const
{
    const QString shown = text();
    if (shown.isEmpty() || shown == caption_)
        return caption_;
    if (caption_.isEmpty())
        return shown;
    //: A status panel read out: its caption, then what it shows.
    return tr("%1：%2").arg(caption_, shown);
}

StatusPanels::StatusPanels(QWidget* parent) : QFrame(parent), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(2, 1, 2, 1);
    layout_->setSpacing(2);
}

StatusPanel* StatusPanels::AddPanel(const QString& key, const QString& text, int width, int minWidth, bool stretch,
                                    const QString& caption)
{
    auto* label = new StatusPanel(caption.isEmpty() ? text : caption, text, this);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(minWidth > 0 ? minWidth : width);
    // A designed width narrower than its caption in this font would clip it.
    if (!stretch)
        label->setFixedWidth(text.isEmpty() ? width : qMax(width, label->sizeHint().width()));
    label->setToolTip(text);
    label->setObjectName(key);
    layout_->addWidget(label, stretch ? width : 0);
    if (!key.isEmpty())
        panels_.insert(key, label);
    return label;
}
