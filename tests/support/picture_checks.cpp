/*
 * Reduces grabbed pictures to a few numbers that a test can hold against thresholds. Pixels are
 * read after a conversion to RGB32, so a scan line is an array of QRgb whatever the source format.
 * inspect and changedShare sample a quarter of the pixels, while brightness and cellDifference
 * read every pixel of their areas.
 */
#include "support/picture_checks.h"

#include <QSet>

namespace Pictures {

Summary inspect(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    Summary s;
    qint64 lit = 0;
    qint64 total = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2, ++total) {
            const QRgb c = line[x];
            // The channels add up to 0..765, so a pixel is lit when their mean is above 16.
            if (qRed(c) + qGreen(c) + qBlue(c) > 48)
                ++lit;
            // Dropping the low four bits merges near shades: 0x12 and 0x1f both become 0x10.
            colours.insert(c & 0xf0f0f0);
        }
    }
    s.nonBlack = total ? double(lit) / total : 0;
    s.colours = colours.size();
    return s;
}

double brightness(const QImage& picture, const QRectF& part)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // At least one pixel each way, so a tiny fraction still measures something: 0.08 of 640
    // columns is 51, 0.001 of them is 1.
    const QRect area(int(part.x() * image.width()), int(part.y() * image.height()),
        std::max(1, int(part.width() * image.width())), std::max(1, int(part.height() * image.height())));
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x, ++count)
            sum += qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]);
    }
    return count ? double(sum) / (3.0 * count) : 0;
}

bool testCardUpright(const QImage& image)
{
    const QRectF topLeft(0.01, 0.02, 0.08, 0.06);
    const QRectF bottomLeft(0.01, 0.92, 0.08, 0.06);
    // The margin of 40 keeps a picture of one even colour from passing as upright.
    return brightness(image, topLeft) + 40 < brightness(image, bottomLeft);
}

double changedShare(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return 1;
    qint64 changed = 0;
    qint64 total = 0;
    for (int y = 0; y < a.height(); y += 2) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); x += 2, ++total) {
            if (qAbs(qRed(la[x]) - qRed(lb[x])) + qAbs(qGreen(la[x]) - qGreen(lb[x]))
                    + qAbs(qBlue(la[x]) - qBlue(lb[x]))
                > 30)
                ++changed;
        }
    }
    return total ? double(changed) / total : 0;
}

} // namespace Pictures

namespace Pictures {

CellDifference cellDifference(const QImage& first, const QImage& second, int cell)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    CellDifference found;
    const auto mean = [](const QImage& image, const QRect& area) {
        qint64 sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                sum += qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]);
        }
        return double(sum) / (3.0 * area.width() * area.height());
    };
    // Only whole cells that fit in both pictures count: with 100 columns and cells of 32, the last
    // 4 columns are left out. cell must be above 0, as it is the step of both loops.
    for (int y = 0; y + cell <= a.height() && y + cell <= b.height(); y += cell) {
        for (int x = 0; x + cell <= a.width() && x + cell <= b.width(); x += cell) {
            const QRect area(x, y, cell, cell);
            const double difference = std::abs(mean(a, area) - mean(b, area));
            // Among equal differences the first cell stays; identical pictures leave the area
            // null.
            if (difference > found.worst)
                found = {difference, area};
        }
    }
    return found;
}

} // namespace Pictures
