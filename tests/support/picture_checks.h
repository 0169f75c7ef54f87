#pragma once

#include <QImage>
#include <QRectF>

// Rough measures of grabbed pictures, for tests that check that video is shown and moves.
namespace Pictures {

struct Summary {
    double nonBlack = 0; // share of pixels clearly brighter than black
    int colours = 0; // distinct colours at 4 bits per channel
};

// Samples every second pixel of every second line.
Summary inspect(const QImage& image);
// The mean of red, green and blue (0..255) over the part of the picture given in fractions of its size.
double brightness(const QImage& image, const QRectF& part);
// The dev service's test card has its counter in a dark box at the top-left corner, above the red
// bar: shown upside down, the box is at the bottom.
bool testCardUpright(const QImage& image);
// The share of sampled pixels that differ clearly between two pictures of the same size.
double changedShare(const QImage& a, const QImage& b);

} // namespace Pictures

namespace Pictures {

// Two pictures of the same size cut into square cells of `cell` pixels: the largest difference between
// the two means of a cell (the mean of its red, green and blue, 0..255), and where that cell lies.
struct CellDifference {
    double worst = 0;
    QRect where;
};
CellDifference cellDifference(const QImage& a, const QImage& b, int cell);

} // namespace Pictures
