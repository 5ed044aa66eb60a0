#include "WindowPlacement.h"

#include <QtGlobal>

QPoint StartPosition(const QRect& available, const QSize& window, const QPoint& designed)
{
    if (available.contains(QRect(designed, window)))
        return designed;
    const QPoint centred(available.left() + (available.width() - window.width()) / 2,
                         available.top() + (available.height() - window.height()) / 2);
    return QPoint(qMax(available.left(), centred.x()), qMax(available.top(), centred.y()));
}
