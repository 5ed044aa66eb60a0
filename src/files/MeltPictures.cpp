#include "MeltPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor FolderFill(250, 204, 72);
const QColor FolderEdge(166, 124, 0);

QPixmap Blank()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return p;
}

QPixmap DrawClosedFolder()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setPen(FolderEdge);
    g.setBrush(FolderFill);
    // the tab, then the body
    g.drawRect(1, 3, 6, 2);
    g.drawRect(1, 4, 14, 10);
    g.setPen(QColor(255, 236, 160));
    g.drawLine(2, 6, 14, 6);
    return p;
}

QPixmap DrawOpenFolder()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(FolderEdge);
    g.setBrush(FolderFill.darker(115));
    g.drawRect(QRectF(1.5, 3.5, 6, 2));
    g.drawRect(QRectF(1.5, 4.5, 12, 9));
    // the front flap tilted open
    QPainterPath flap;
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(12.5, 13.5);
    flap.closeSubpath();
    g.setBrush(FolderFill);
    g.drawPath(flap);
    return p;
}

QPixmap DrawDocument()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setPen(QColor(96, 96, 96));
    g.setBrush(Qt::white);
    QPolygon page;
    page << QPoint(3, 1) << QPoint(10, 1) << QPoint(13, 4) << QPoint(13, 14) << QPoint(3, 14);
    g.drawPolygon(page);
    g.drawPolyline(QPolygon() << QPoint(10, 1) << QPoint(10, 4) << QPoint(13, 4));
    g.setPen(QColor(120, 144, 200));
    for (int y = 6; y <= 12; y += 2)
        g.drawLine(5, y, 11, y);
    return p;
}

}  // namespace

namespace MeltPictures {

QPixmap Picture(Index index)
{
    switch (index) {
    case ClosedFolder: return DrawClosedFolder();
    case OpenFolder: return DrawOpenFolder();
    case Document: return DrawDocument();
    }
    return Blank();
}

}  // namespace MeltPictures
