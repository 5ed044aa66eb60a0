#include "ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every picture is drawn on a 24-unit grid and scaled to the size asked.
void Draw(QPainter& g, const QString& key)
{
    const QColor ink(40, 40, 40);
    g.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (key == QLatin1String("Open")) {
        g.setBrush(QColor(240, 196, 64));
        g.drawRect(QRectF(2.5, 6.5, 17, 13));
        g.drawRect(QRectF(2.5, 4.5, 7, 3));
        g.setBrush(QColor(252, 222, 120));
        QPainterPath front;
        front.moveTo(5, 10.5); front.lineTo(22, 10.5); front.lineTo(19.5, 19.5); front.lineTo(2.5, 19.5); front.closeSubpath();
        g.drawPath(front);
    } else if (key == QLatin1String("Save")) {
        g.setBrush(QColor(60, 110, 190));
        g.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(7, 3.5, 10, 6));
        g.setBrush(QColor(220, 228, 240));
        g.drawRect(QRectF(6.5, 13, 11, 7.5));
    } else if (key == QLatin1String("Add")) {
        g.setBrush(Qt::white);
        g.drawRect(QRectF(4.5, 2.5, 12, 17));
        g.setPen(QPen(QColor(20, 140, 40), 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(17, 13), QPointF(17, 22));
        g.drawLine(QPointF(12.5, 17.5), QPointF(21.5, 17.5));
    } else if (key == QLatin1String("Modify")) {
        g.setBrush(Qt::white);
        g.drawRect(QRectF(3.5, 2.5, 12, 17));
        g.setBrush(QColor(240, 180, 40));
        QPainterPath pencil;
        pencil.moveTo(19, 5); pencil.lineTo(22, 8); pencil.lineTo(12, 18); pencil.lineTo(8, 19); pencil.lineTo(9, 15); pencil.closeSubpath();
        g.drawPath(pencil);
    } else if (key == QLatin1String("Delete")) {
        g.setPen(QPen(QColor(200, 30, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(5, 5), QPointF(19, 19));
        g.drawLine(QPointF(19, 5), QPointF(5, 19));
    } else if (key == QLatin1String("Tree")) {
        g.drawLine(QPointF(6, 7), QPointF(6, 19));
        g.drawLine(QPointF(6, 12), QPointF(12, 12));
        g.drawLine(QPointF(6, 19), QPointF(12, 19));
        g.setBrush(QColor(240, 196, 64));
        g.drawRect(QRectF(2.5, 2.5, 8, 5));
        g.drawRect(QRectF(12.5, 9.5, 9, 5));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(12.5, 16.5, 9, 5));
    } else if (key == QLatin1String("Pack")) {
        g.setBrush(QColor(200, 150, 90));
        g.drawRect(QRectF(3.5, 8.5, 17, 12));
        g.setBrush(QColor(225, 180, 120));
        QPainterPath lid;
        lid.moveTo(3.5, 8.5); lid.lineTo(7, 3.5); lid.lineTo(17, 3.5); lid.lineTo(20.5, 8.5); lid.closeSubpath();
        g.drawPath(lid);
        g.setPen(QPen(QColor(20, 100, 200), 2.6, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(12, 11), QPointF(12, 18));
        g.drawLine(QPointF(9, 15), QPointF(12, 18));
        g.drawLine(QPointF(15, 15), QPointF(12, 18));
    }
}

}  // namespace

QIcon ToolbarPicture(const QString& key)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap p(size, size);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(size / 24.0, size / 24.0);
        Draw(g, key);
        g.end();
        icon.addPixmap(p);
    }
    return icon;
}
