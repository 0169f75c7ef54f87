/*
 * Measures the contrast of colour pairs read from the live QML theme and fails where a pair falls
 * below its minimum. initTestCase must succeed first, since it creates the QML object through
 * which colour() looks up a path. The data slot names pairs by such paths, so that the test
 * follows the theme's current values. For each row the test resolves both paths, flattens
 * transparency with over() and compares the result of ratio() with the row's minimum.
 */
#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <cmath>
#include <memory>

// The theme's text and icon colours against the backgrounds they are drawn on, by the WCAG 2.1
// contrast ratio: 4.5 for text, 3 for large text and icons.
class TestThemeContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pairMeetsItsRatio_data();
    void pairMeetsItsRatio();

private:
    QColor colour(const QString& path) const;

    // Declared before m_reader so that it is destroyed after it: members go in reverse order, and
    // an object created by an engine should not outlive it.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_reader;
};

namespace {

constexpr double kText = 4.5;
constexpr double kLarge = 3.0;

double channel(double value)
{
    // Undoes the sRGB encoding of a component in the range 0 to 1, because luminance is a sum of
    // linear light. Small values use the straight part of the curve, the others the power part:
    // 0.5 becomes about 0.214.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    // The weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored, which is why
    // translucent colours have to be blended before they get here.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance as the numerator makes the order of the arguments irrelevant.
    // Equal colours give 1, and black with white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` drawn over `under`, by its alpha.
QColor over(const QColor& top, const QColor& under)
{
    // An alpha of 1 yields `top` and an alpha of 0 yields `under`. The result is opaque and the
    // alpha of `under` is not looked at, so `under` should already be opaque or flattened.
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
        top.blueF() * a + under.blueF() * (1 - a));
}

} // namespace

void TestThemeContrast::initTestCase()
{
    // The import path has to be set before setData() compiles the source, or the engine would not
    // look for the Vellora module in the resources.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent reader(&m_engine);
    // The small object exists only to hand Theme to C++ as a property that can be read by name.
    reader.setData("import QtQml\nimport Vellora\nQtObject { property QtObject theme: Theme }", QUrl());
    m_reader.reset(reader.create());
    // A failure here makes Qt Test skip the remaining test functions, so colour() can use m_reader
    // without checking it.
    QVERIFY2(m_reader && m_reader->property("theme").value<QObject*>(), qPrintable(reader.errorString()));
}

// A colour of the theme by its path ("navigationBar.selected").
QColor TestThemeContrast::colour(const QString& path) const
{
    QObject* node = m_reader->property("theme").value<QObject*>();
    QVariant value;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (const QString& part : parts) {
        // For "navigationBar.selected" the first pass finds a group object and the second its
        // colour, which is no object and leaves node null as the loop ends. An unknown name gives
        // an invalid value, and any parts after it stay invalid, so the caller receives an invalid
        // QColor.
        value = node ? node->property(part.toLatin1()) : QVariant();
        node = value.value<QObject*>();
    }
    return value.value<QColor>();
}

void TestThemeContrast::pairMeetsItsRatio_data()
{
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("minimum");

    const QStringList surfaces{QStringLiteral("background"), QStringLiteral("surface"), QStringLiteral("navigation"),
        QStringLiteral("surfaceHover")};
    // Crosses the four surfaces with eight foregrounds, which makes 32 rows. The surface is part
    // of the row name to keep the names distinct.
    for (const QString& surface : surfaces) {
        QTest::addRow("text on %s", qPrintable(surface)) << QStringLiteral("text") << surface << kText;
        QTest::addRow("muted text on %s", qPrintable(surface)) << QStringLiteral("mutedText") << surface << kText;
        QTest::addRow("link on %s", qPrintable(surface)) << QStringLiteral("secondary") << surface << kText;
        QTest::addRow("accent text on %s", qPrintable(surface)) << QStringLiteral("primaryText") << surface << kText;
        QTest::addRow("error on %s", qPrintable(surface)) << QStringLiteral("error") << surface << kText;
        QTest::addRow("play icon on %s", qPrintable(surface)) << QStringLiteral("primary") << surface << kLarge;
        QTest::addRow("favourite icon on %s", qPrintable(surface))
            << QStringLiteral("bar.favorite") << surface << kLarge;
        QTest::addRow("focus ring on %s", qPrintable(surface))
            << QStringLiteral("focusRing.color") << surface << kLarge;
    }
    // Pairs that belong to one particular background, unlike the foregrounds above, which must be
    // readable on all four surfaces.
    const QList<std::tuple<const char*, QString, QString, double>> pairs{
        {"filled button", QStringLiteral("textOnPrimary"), QStringLiteral("primary"), kText},
        {"tonal button", QStringLiteral("textOnPrimary"), QStringLiteral("secondaryContainer"), kText},
        {"record button", QStringLiteral("textOnPrimary"), QStringLiteral("record"), kText},
        {"text on the secondary accent", QStringLiteral("textOnSecondary"), QStringLiteral("secondary"), kText},
        {"selected chip", QStringLiteral("chip.selectedText"), QStringLiteral("chip.selected"), kText},
        {"chip", QStringLiteral("text"), QStringLiteral("chip.background"), kText},
        {"field hint", QStringLiteral("input.hint"), QStringLiteral("input.fill"), kText},
        {"field text", QStringLiteral("text"), QStringLiteral("input.fill"), kText},
        {"live pill", QStringLiteral("textOnPrimary"), QStringLiteral("live"), kText},
        {"warning", QStringLiteral("warning"), QStringLiteral("surface"), kText},
        {"success", QStringLiteral("success"), QStringLiteral("surface"), kText},
        {"selected tab", QStringLiteral("navigationBar.selected"), QStringLiteral("navigationBar.indicator"), kText},
        {"tab", QStringLiteral("navigationBar.unselected"), QStringLiteral("navigationBar.background"), kText},
        {"page title", QStringLiteral("appBar.title"), QStringLiteral("background"), kText},
        {"card caption", QStringLiteral("nowPlayingCard.caption"), QStringLiteral("nowPlayingCard.gradientStart"),
            kText},
        {"staff badge", QStringLiteral("chat.staffText"), QStringLiteral("chat.staff"), kText},
        {"video pill", QStringLiteral("videoPane.pillContent"), QStringLiteral("videoPane.pill"), kText},
        {"passport gold", QStringLiteral("gold"), QStringLiteral("surface"), kText},
        {"recording icon", QStringLiteral("bar.recording"), QStringLiteral("surface"), kLarge},
        {"slider thumb", QStringLiteral("slider.thumb"), QStringLiteral("surface"), kLarge},
        {"switch thumb off", QStringLiteral("mutedText"), QStringLiteral("outline"), kLarge},
        {"switch thumb on", QStringLiteral("textOnPrimary"), QStringLiteral("primary"), kLarge},
        {"level indicator top", QStringLiteral("visualizer.top"), QStringLiteral("surface"), kLarge},
    };
    for (const auto& [name, foreground, background, minimum] : pairs)
        QTest::newRow(name) << foreground << background << minimum;
}

void TestThemeContrast::pairMeetsItsRatio()
{
    QFETCH(QString, foreground);
    QFETCH(QString, background);
    QFETCH(double, minimum);
    const QColor window = colour(QStringLiteral("background"));
    const QColor back = colour(background);
    const QColor front = colour(foreground);
    // An invalid QColor still reads as black in the arithmetic, so a misspelt path could pass
    // against a light partner. Validity is therefore checked before measuring.
    QVERIFY2(back.isValid(), qPrintable(background));
    QVERIFY2(front.isValid(), qPrintable(foreground));
    // Translucent colours are seen over what is under them: a background over the window's, a text over
    // its background.
    const QColor seenBack = over(back, window);
    // The foreground is blended with the flattened background, since that is the colour the eye
    // compares. White at half alpha on black counts as mid grey, about 5.3 and not 21.
    const double measured = ratio(over(front, seenBack), seenBack);
    // Reaching the minimum exactly is enough. The message rounds to two decimals while the
    // comparison does not, so a failing 4.496 is reported as 4.50.
    QVERIFY2(measured >= minimum,
        qPrintable(QStringLiteral("%1 on %2: %3, needs %4")
                       .arg(foreground, background, QString::number(measured, 'f', 2), QString::number(minimum))));
}

QTEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
