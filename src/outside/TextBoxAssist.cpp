#include "TextBoxAssist.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>

void TextBoxAssist::Attach(QLineEdit* box)
{
    box_ = box;
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this] { UpdateToolTip(); });
}

bool TextBoxAssist::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_) {
        if (event->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                box_->selectAll();
        } else if (event->type() == QEvent::Resize) {
            UpdateToolTip();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TextBoxAssist::UpdateToolTip()
{
    const int room = box_->width() - 8;
    const bool wider = box_->fontMetrics().horizontalAdvance(box_->text()) > room;
    box_->setToolTip(wider ? box_->text() : QString());
}
