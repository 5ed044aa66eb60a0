// Where the main window first appears.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The designed place when the whole window fits the screen's free area
// there; otherwise centred on that area, and never with its top-left corner
// (title bar, menu) off the area.
QPoint StartPosition(const QRect& available, const QSize& window, const QPoint& designed);
