#include "FileIconList.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

FileIconList::FileIconList()
{
    icons_ << QIcon(MissingPicture());
}

QPixmap FileIconList::MissingPicture()
{
    // A red disc with a white diagonal cross, on the list's light grey mask
    // colour made transparent.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(204, 0, 0));
    g.drawEllipse(QRectF(1, 1, 14, 14));
    g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(5, 5), QPointF(11, 11));
    g.drawLine(QPointF(11, 5), QPointF(5, 11));
    return p;
}

int FileIconList::Add(const QPixmap& picture)
{
    const qint64 cacheKey = picture.cacheKey();
    if (const auto same = byCacheKey_.constFind(cacheKey); same != byCacheKey_.cend())
        return same.value();
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray key = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
        QCryptographicHash::Sha1) + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height());
    const auto found = byContent_.constFind(key);
    // Pixmaps made afresh for every file never come back; keep the shortcut
    // table small so it cannot grow with the number of refreshes.
    if (byCacheKey_.size() >= 4096)
        byCacheKey_.clear();
    if (found != byContent_.cend()) {
        byCacheKey_.insert(cacheKey, found.value());
        return found.value();
    }
    icons_ << QIcon(picture);
    const int index = int(icons_.size());
    byContent_.insert(key, index);
    byCacheKey_.insert(cacheKey, index);
    return index;
}

QIcon FileIconList::Icon(int index) const
{
    if (index < 1 || index > icons_.size())
        return {};
    return icons_[index - 1];
}
