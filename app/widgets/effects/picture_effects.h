#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// The pictures behind the views' effects, made on the processor once per picture and size: they draw the
// same on every renderer, including Qt Quick's software one, which runs no shaders. Every image they take
// and give is premultiplied ARGB32.
namespace PictureEffects {

// A wash from the top-left corner through the middle to the bottom-right one: at each pixel the stop
// position is the mean of its horizontal and vertical fractions.
QImage diagonalGradient(QSize size, const QColor& first, const QColor& middle, const QColor& last);

// One pass across and one down of a Gaussian of `sigma` pixels, its weights cut off 12 pixels each way;
// pixels beyond the edges repeat the edge.
QImage gaussianBlur(const QImage& image, double sigma);

// Clears what lies outside a rectangle of the image's size with corners of `radius` pixels, with an edge
// one pixel soft.
void roundCorners(QImage& image, double radius);

// The encoded picture decoded to `size`, filled as the views always drew it: the whole picture, stretched.
// A null image when the bytes are no picture.
QImage decodeStretched(const QByteArray& bytes, QSize size);

// The encoded picture scaled to cover `size` with its aspect kept, centred and cut to it.
QImage decodeCovering(const QByteArray& bytes, QSize size);

} // namespace PictureEffects
