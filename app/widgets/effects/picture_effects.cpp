/*
 * Computes gradients, blurs, rounded corners and scaled decodings pixel by pixel on plain images.
 * The blur runs as a horizontal and then a vertical pass over the same weights, and both decoders
 * share one reading step and differ in how they fit the result to the size. The functions keep no
 * state between calls, and failed decoding comes out as a null image, which the blur and the
 * corner rounding pass through untouched.
 */
#include "picture_effects.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Neighbours taken on each side of a pixel, 25 samples with the pixel itself. The weights are
// symmetric, so a table of blurReach + 1 entries, indexed by distance, is enough.
constexpr int blurReach = 12;

double mixed(double from, double to, double t)
{
    return from + (to - from) * t;
}

struct Stop {
    double red;
    double green;
    double blue;
    double alpha;
};

Stop stopOf(const QColor& colour)
{
    return {colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()};
}

// Mixes the plain colours first and multiplies by the mixed alpha afterwards. Halfway from opaque
// red to fully transparent red, alpha is 0.5 and both red and alpha are stored as 128, so the hue
// stays red while it fades.
QRgb premultipliedMix(const Stop& from, const Stop& to, double t)
{
    const double alpha = mixed(from.alpha, to.alpha, t);
    const auto channel = [&](double a, double b) { return qRound(mixed(a, b, t) * alpha * 255.0); };
    return qRgba(
        channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue), qRound(alpha * 255.0));
}

// One direction of the blur: `step` is the distance in pixels between neighbours along it.
void blurLines(const QImage& from, QImage& to, bool across, const std::array<double, blurReach + 1>& weights)
{
    const int width = from.width();
    const int height = from.height();
    const int lines = across ? height : width;
    const int length = across ? width : height;
    // Holds the source line as doubles, so each pixel is unpacked once per pass instead of once
    // for each of the 25 samples that use it.
    std::vector<std::array<double, 4>> line(length);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i) {
            const QRgb p = across ? reinterpret_cast<const QRgb*>(from.constScanLine(l))[i]
                                  : reinterpret_cast<const QRgb*>(from.constScanLine(i))[l];
            line[i] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p)), double(qAlpha(p))};
        }
        for (int i = 0; i < length; ++i) {
            std::array<double, 4> sum{};
            for (int k = -blurReach; k <= blurReach; ++k) {
                // Clamping the index repeats the edge pixel: at i = 0 the offsets from -12 to 0
                // all read pixel 0, so the weights still add up to 1 and the border does not
                // darken.
                const std::array<double, 4>& p = line[std::clamp(i + k, 0, length - 1)];
                const double w = weights[std::abs(k)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += p[c] * w;
            }
            // Rounding happens once per pass. With weights that add up to 1, the sums stay within
            // the range of the source values.
            const QRgb out = qRgba(qRound(sum[0]), qRound(sum[1]), qRound(sum[2]), qRound(sum[3]));
            if (across)
                reinterpret_cast<QRgb*>(to.scanLine(l))[i] = out;
            else
                reinterpret_cast<QRgb*>(to.scanLine(i))[l] = out;
        }
    }
}

std::optional<QImage> readAll(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture's metadata, so a photo taken sideways comes
    // out upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

namespace PictureEffects {

QImage diagonalGradient(QSize size, const QColor& first, const QColor& middle, const QColor& last)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, which has no lines to write to.
    if (image.isNull())
        return image;
    const double w = size.width();
    const double h = size.height();
    const Stop stops[] = {stopOf(first), stopOf(middle), stopOf(last)};
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = (y + 0.5) / h;
        for (int x = 0; x < size.width(); ++x) {
            // Positions are taken at pixel centres. In a 4 by 4 image, pixel (0, 0) gets t =
            // 0.125, a quarter of the way from the first colour to the middle one, and pixel (3,
            // 0) gets 0.5, exactly the middle colour.
            const double t = std::clamp(((x + 0.5) / w + v) * 0.5, 0.0, 1.0);
            line[x] = t < 0.5 ? premultipliedMix(stops[0], stops[1], t * 2.0)
                              : premultipliedMix(stops[1], stops[2], t * 2.0 - 1.0);
        }
    }
    return image;
}

QImage gaussianBlur(const QImage& image, double sigma)
{
    if (image.isNull())
        return image;
    // blurLines reads raw 32-bit pixels, so the format must be settled here. Averaging
    // premultiplied values also keeps the colour of transparent pixels from bleeding into their
    // neighbours.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::array<double, blurReach + 1> weights{};
    double total = 0;
    // The sum runs over both sides, while the table below stores one. Dividing by it keeps the
    // overall brightness, whatever the cut-off tails held. Sigma must be above zero, since it is a
    // divisor here.
    for (int k = -blurReach; k <= blurReach; ++k)
        total += std::exp(-double(k * k) / (2.0 * sigma * sigma));
    for (int k = 0; k <= blurReach; ++k)
        weights[k] = std::exp(-double(k * k) / (2.0 * sigma * sigma)) / total;
    QImage across(source.size(), QImage::Format_ARGB32_Premultiplied);
    blurLines(source, across, true, weights);
    // Each pass needs a target of its own: writing into the image being read would feed blurred
    // pixels back into later sums.
    QImage down(source.size(), QImage::Format_ARGB32_Premultiplied);
    blurLines(across, down, false, weights);
    return down;
}

void roundCorners(QImage& image, double radius)
{
    if (image.isNull() || radius <= 0)
        return;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const double halfW = image.width() * 0.5;
    const double halfH = image.height() * 0.5;
    const int reach = int(std::ceil(radius)) + 1;
    for (int y = 0; y < image.height(); ++y) {
        // How far the row reaches beyond the centres of the corner circles, or 0 between them.
        // With a height of 100 and a radius of 10, row 0 gives 49.5 - 40 = 9.5.
        const double dy = std::max(std::abs(y + 0.5 - halfH) - (halfH - radius), 0.0);
        // Rows between the corners can be skipped whole: with dy at 0, dx is at most radius - 0.5,
        // which means full coverage.
        if (dy <= 0 && y >= reach && y < image.height() - reach)
            continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double dx = std::max(std::abs(x + 0.5 - halfW) - (halfW - radius), 0.0);
            if (dx <= 0 && dy <= 0)
                continue;
            // Distance from the corner's arc, negative inside. In a 100 by 100 image with a radius
            // of 10, pixel (3, 2) has dx 6.5 and dy 7.5, so it lies about 0.07 inside and keeps
            // about 57 percent. Pixel (0, 0) lies 3.4 outside and is cleared.
            const double outside = std::sqrt(dx * dx + dy * dy) - radius;
            const double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
            if (coverage >= 1.0)
                continue;
            const QRgb p = line[x];
            // Colour and alpha shrink together, as premultiplied pixels require; scaling alpha
            // alone would leave colours greater than it.
            line[x] = qRgba(qRound(qRed(p) * coverage), qRound(qGreen(p) * coverage), qRound(qBlue(p) * coverage),
                qRound(qAlpha(p) * coverage));
        }
    }
}

QImage decodeStretched(const QByteArray& bytes, QSize size)
{
    const std::optional<QImage> image = readAll(bytes);
    if (!image || size.isEmpty())
        return {};
    // Scaling may choose a format of its own, so the conversion comes last.
    return image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decodeCovering(const QByteArray& bytes, QSize size)
{
    const std::optional<QImage> image = readAll(bytes);
    if (!image || size.isEmpty())
        return {};
    // The scaled picture is at least as large as the target both ways. A 400 by 200 picture for a
    // 100 by 100 target becomes 200 by 100, and the cut starts at x = 50.
    const QImage covering = image->scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect middle(QPoint((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2), size);
    return covering.copy(middle).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace PictureEffects
