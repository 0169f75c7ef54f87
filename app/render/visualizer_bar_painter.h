#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;

// How the level indicator's bars look when QPainter draws them (its child window, and the software
// scene graph, which draws no custom geometry): rounded ends, the theme's bottom colour at the foot,
// its middle halfway, its top at the head, smoothed edges.
struct VisualizerBarLook {
    QColor bottom;
    QColor middle;
    QColor top;
};

void paintVisualizerBar(QPainter& painter, const QRectF& bar, const VisualizerBarLook& look);

// The bars on a transparent picture of `area` (in the bars' coordinates) at `dpr` device pixels per
// pixel.
QImage visualizerBarsPicture(const QList<QRectF>& bars, const QSizeF& area, qreal dpr, const VisualizerBarLook& look);
