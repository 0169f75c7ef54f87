/*
 * Checks the splash logo's rectangle for several window sizes as pure arithmetic, without opening
 * a window.
 */
#include "splash_overlay.h"

#include <QtTest>

class TestSplashOverlay : public QObject {
    Q_OBJECT
private slots:
    void logoGeometry_data();
    void logoGeometry();
};

void TestSplashOverlay::logoGeometry_data()
{
    QTest::addColumn<QSizeF>("client");
    QTest::addColumn<QRectF>("expected");
    // The logo takes at most 78% of the width and 42% of the height, centred. Here 1280 * 0.78 =
    // 998.4 wide gives 234 high, below 302.4, so width decides.
    QTest::newRow("main window") << QSizeF(1280, 720) << QRectF(140.8, 243, 998.4, 234);
    QTest::newRow("narrow scales by width") << QSizeF(400, 720) << QRectF(44, 323.4375, 312, 73.125);
    QTest::newRow("flat scales by height") << QSizeF(1280, 100) << QRectF(550.4, 29, 179.2, 42);
}

void TestSplashOverlay::logoGeometry()
{
    QFETCH(QSizeF, client);
    QFETCH(QRectF, expected);
    const QRectF rect = SplashOverlay::logoRect(client, QSizeF(1024, 240));
    QVERIFY2(std::abs(rect.x() - expected.x()) < 0.01 && std::abs(rect.y() - expected.y()) < 0.01
            && std::abs(rect.width() - expected.width()) < 0.01 && std::abs(rect.height() - expected.height()) < 0.01,
        qPrintable(QStringLiteral("got %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
    // A logo without a valid size gives a null rectangle.
    QVERIFY(SplashOverlay::logoRect(client, QSizeF()).isNull());
}

QTEST_MAIN(TestSplashOverlay)
#include "tst_splash_overlay.moc"
