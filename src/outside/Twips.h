// Design measures are twips, 1/1440 inch; on screen they become pixels at the
// widget's logical resolution.
#pragma once

#include <QWidget>
#include <QtMath>

inline int TwipsToPixels(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }
inline int TwipsToPixelsY(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiY() / 1440.0); }
inline int PixelsToTwips(const QWidget* w, int pixels) { return qRound(pixels * 1440.0 / w->logicalDpiX()); }
inline int PixelsToTwipsY(const QWidget* w, int pixels) { return qRound(pixels * 1440.0 / w->logicalDpiY()); }
