#include "widgets/effects/picture_effects.h"

#include <QBuffer>
#include <QtTest>

#include <cmath>

// The pictures made on the processor in place of shaders: the gradient's stops, the rounded corners, the
// blur's spread and its edges, and how a picture is fitted.
class TestPictureEffects : public QObject {
    Q_OBJECT
private slots:
    void gradientStops_data();
    void gradientStops();
    void roundedCorners_data();
    void roundedCorners();
    void blurSpreadsAndKeepsLight_data();
    void blurSpreadsAndKeepsLight();
    void fitting_data();
    void fitting();
    void notAPicture();
};

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Four upright bands, 50 x 100 each: green, red, blue, yellow.
QImage bands()
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[] = {qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, colours[x / 50]);
    return image;
}

bool near(QRgb a, QRgb b, int by)
{
    return std::abs(qRed(a) - qRed(b)) <= by && std::abs(qGreen(a) - qGreen(b)) <= by
        && std::abs(qBlue(a) - qBlue(b)) <= by && std::abs(qAlpha(a) - qAlpha(b)) <= by;
}

} // namespace

void TestPictureEffects::gradientStops_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("middle");
    QTest::addColumn<QColor>("last");
    QTest::newRow("opaque, wide") << QSize(400, 100) << QColor(0x13, 0x1c, 0x3f) << QColor(0x0c, 0x13, 0x30)
                                  << QColor(0x06, 0x0a, 0x1c);
    // A veil: the colours mix before they are premultiplied, as the shader did.
    QTest::newRow("translucent, tall") << QSize(60, 300) << QColor::fromRgbF(0.043f, 0.063f, 0.141f, 0.55f)
                                       << QColor::fromRgbF(0.2f, 0.9f, 0.086f, 0.78f)
                                       << QColor::fromRgbF(0.9f, 0.031f, 0.5f, 0.92f);
}

void TestPictureEffects::gradientStops()
{
    QFETCH(QSize, size);
    QFETCH(QColor, first);
    QFETCH(QColor, middle);
    QFETCH(QColor, last);
    const QImage image = PictureEffects::diagonalGradient(size, first, middle, last);
    QCOMPARE(image.size(), size);
    const auto premultiplied = [](const QColor& c) { return qPremultiply(c.rgba()); };
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    QVERIFY(near(image.pixel(0, 0), premultiplied(first), 3));
    QVERIFY(near(image.pixel(w, h), premultiplied(last), 3));
    // The other two corners and the centre lie half way, whatever the aspect.
    QVERIFY(near(image.pixel(w, 0), premultiplied(middle), 3));
    QVERIFY(near(image.pixel(0, h), premultiplied(middle), 3));
    QVERIFY(near(image.pixel(w / 2, h / 2), premultiplied(middle), 3));
    // A quarter of the way: the mean of the first two stops, mixed unpremultiplied.
    QColor quarter;
    quarter.setRgbF((first.redF() + middle.redF()) / 2, (first.greenF() + middle.greenF()) / 2,
        (first.blueF() + middle.blueF()) / 2, (first.alphaF() + middle.alphaF()) / 2);
    QVERIFY(near(image.pixel(w / 2, 0), premultiplied(quarter), 3));
}

void TestPictureEffects::roundedCorners_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("cornerClear");
    QTest::newRow("card") << QSize(300, 120) << 18.0 << true;
    QTest::newRow("logo, radius half the side") << QSize(48, 48) << 24.0 << true;
    // The soft edge is a pixel wide: a corner pixel of a small arc is partly covered.
    QTest::newRow("small radius") << QSize(40, 40) << 2.0 << false;
}

void TestPictureEffects::roundedCorners()
{
    QFETCH(QSize, size);
    QFETCH(double, radius);
    QFETCH(bool, cornerClear);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(200, 100, 50));
    PictureEffects::roundCorners(image, radius);
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
        const int alpha = qAlpha(image.pixel(corner));
        QVERIFY2(cornerClear ? alpha == 0 : alpha > 0 && alpha < 255, qPrintable(QString::number(alpha)));
    }
    // The middles of the edges and the centre keep the picture (a circle's edge is a hair inside them).
    for (const QPoint kept :
        {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w, h / 2), QPoint(w / 2, h), QPoint(w / 2, h / 2)})
        QVERIFY(near(image.pixel(kept), qRgb(200, 100, 50), 3));
    // Along the diagonal, the arc: inside it opaque, beyond it clear, at it partly covered.
    const double d = radius * (1 - 1 / std::sqrt(2.0));
    QCOMPARE(qAlpha(image.pixel(int(d + 1.5), int(d + 1.5))), 255);
    if (d > 2)
        QCOMPARE(qAlpha(image.pixel(int(d - 1.5), int(d - 1.5))), 0);
    // Colour stays premultiplied: no channel above alpha anywhere.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            QVERIFY(qRed(p) <= qAlpha(p) && qGreen(p) <= qAlpha(p) && qBlue(p) <= qAlpha(p));
        }
}

void TestPictureEffects::blurSpreadsAndKeepsLight_data()
{
    QTest::addColumn<double>("sigma");
    QTest::newRow("narrow") << 1.0;
    QTest::newRow("card's") << 1.77;
    QTest::newRow("wide") << 4.0;
}

void TestPictureEffects::blurSpreadsAndKeepsLight()
{
    QFETCH(double, sigma);
    // One white dot in the middle of black.
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::black);
    dot.setPixel(20, 20, qRgb(255, 255, 255));
    const QImage blurred = PictureEffects::gaussianBlur(dot, sigma);
    QCOMPARE(blurred.size(), dot.size());
    // The light is spread, not lost: the sum stays within rounding.
    double sum = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            sum += qRed(blurred.pixel(x, y));
    QVERIFY2(std::abs(sum - 255) < 41 * 41 * 0.5, qPrintable(QString::number(sum)));
    // The peak follows the Gaussian's centre weight squared, and falls off the same way in each direction.
    double total = 0;
    for (int k = -12; k <= 12; ++k)
        total += std::exp(-k * k / (2 * sigma * sigma));
    QVERIFY(std::abs(qRed(blurred.pixel(20, 20)) - 255 / (total * total)) <= 1);
    QCOMPARE(blurred.pixel(17, 20), blurred.pixel(23, 20));
    QCOMPARE(blurred.pixel(20, 17), blurred.pixel(17, 20));
    QVERIFY(qRed(blurred.pixel(24, 20)) < qRed(blurred.pixel(20, 20)));
    // Beyond the edges the edge repeats: a flat picture stays flat to its border.
    QImage flat(30, 10, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgb(90, 140, 30));
    const QImage still = PictureEffects::gaussianBlur(flat, sigma);
    QCOMPARE(still.pixel(0, 0), qRgb(90, 140, 30));
    QCOMPARE(still.pixel(29, 9), qRgb(90, 140, 30));
}

void TestPictureEffects::fitting_data()
{
    QTest::addColumn<bool>("crop");
    QTest::addColumn<QList<QRgb>>("shown");
    // Read at x = 2, 15, 25 and 37 of a 40 x 40 picture.
    QTest::newRow("stretched: all four bands")
        << false << QList<QRgb>{qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    QTest::newRow("covering: the middle two")
        << true << QList<QRgb>{qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 0, 255)};
}

void TestPictureEffects::fitting()
{
    QFETCH(bool, crop);
    QFETCH(QList<QRgb>, shown);
    const QByteArray bytes = png(bands());
    const QSize size(40, 40);
    const QImage image
        = crop ? PictureEffects::decodeCovering(bytes, size) : PictureEffects::decodeStretched(bytes, size);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    const int columns[] = {2, 15, 25, 37};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(near(image.pixel(columns[i], 20), shown.at(i), 8), qPrintable(QString::number(columns[i])));
}

void TestPictureEffects::notAPicture()
{
    QVERIFY(PictureEffects::decodeStretched("<html>not found</html>", QSize(10, 10)).isNull());
    QVERIFY(PictureEffects::decodeCovering(QByteArray(), QSize(10, 10)).isNull());
    QVERIFY(PictureEffects::gaussianBlur(QImage(), 2).isNull());
}

QTEST_GUILESS_MAIN(TestPictureEffects)
#include "tst_picture_effects.moc"
