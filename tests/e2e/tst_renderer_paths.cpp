#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/picture_checks.h"

#include <QtTest>

// The real program against the dev service, once on each renderer (VELLORA_RENDERER): every tab and page
// drawn by Qt Quick's software scene graph looks as it does through OpenGL, within a small difference of
// each region's light, and no element drawn on one path is missing on the other.
class TestRendererPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesLookTheSame_data();
    void pagesLookTheSame();
    void aMissingElementIsSeen();

private:
    struct Shot {
        QImage picture;
        // Where the level bars lie, whose native surfaces are drawn by another path of their own.
        QList<QRect> masked;
    };
    QMap<QString, Shot> shootEveryPage(const QString& renderer);

    std::unique_ptr<DevServiceProcess> m_service;
    // One profile folder for both runs, emptied between them: the pages that show its path show the same.
    QTemporaryDir m_profile;
    // Where the home page's card and its first logo lie, on the software path.
    QList<QRect> m_homeElements;
    QMap<QString, Shot> m_opengl;
    QMap<QString, Shot> m_software;
};

namespace {

// Cells the size of a small logo, and of a line of text's height.
constexpr int regionCell = 32;
constexpr int detailCell = 8;
// Mean light of a cell, 0..255. The two renderers rasterise text differently (distance fields against
// hinted outlines): on this machine bold text differs by up to 14 over a region and 39 over a detail
// cell; a missing station logo differs by 165 over a detail cell, the missing card by 218.
constexpr double regionTolerance = 16;
constexpr double detailTolerance = 48;

struct Shown {
    const char* name;
    const char* op;
    QJsonValue argument;
};

const QList<Shown>& everyPage()
{
    static const QList<Shown> pages{{"home", "selectTab", 0}, {"catalog", "selectTab", 1},
        {"favorites", "selectTab", 2}, {"charts", "selectTab", 3}, {"settings", "selectTab", 4},
        {"account", "openPage", QStringLiteral("account")}, {"timers", "openPage", QStringLiteral("timers")},
        {"emitters", "openPage", QStringLiteral("emitters")}, {"passport", "openPage", QStringLiteral("passport")},
        {"recording", "openPage", QStringLiteral("recording")}, {"sound", "openPage", QStringLiteral("sound")},
        {"songs", "openPage", QStringLiteral("songs")}, {"shortcuts", "openPage", QStringLiteral("shortcuts")}};
    return pages;
}

QRect geometryOf(AutomationClient& app, const QString& objectName)
{
    const QJsonObject answer
        = app.send({{QStringLiteral("cmd"), QStringLiteral("geometry")}, {QStringLiteral("objectName"), objectName}});
    const QJsonObject r = answer.value(QStringLiteral("result")).toObject();
    if (!answer.value(QStringLiteral("ok")).toBool())
        return {};
    return QRectF(r[QStringLiteral("x")].toDouble(), r[QStringLiteral("y")].toDouble(),
        r[QStringLiteral("width")].toDouble(), r[QStringLiteral("height")].toDouble())
        .toAlignedRect();
}

QImage masked(QImage picture, const QList<QRect>& areas)
{
    for (const QRect& area : areas)
        for (int y = std::max(0, area.top()); y <= std::min(picture.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(picture.width() - 1, area.right()); ++x)
                picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

QString differenceText(const Pictures::CellDifference& d)
{
    return QStringLiteral("%1 at %2,%3").arg(d.worst, 0, 'f', 1).arg(d.where.x()).arg(d.where.y());
}

} // namespace

QMap<QString, TestRendererPaths::Shot> TestRendererPaths::shootEveryPage(const QString& renderer)
{
    QMap<QString, Shot> shots;
    QDir folder(m_profile.path());
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    QProcessEnvironment env = AutomationClient::profileEnvironment(m_profile, m_service->origin());
    env.insert(QStringLiteral("VELLORA_RENDERER"), renderer);
    AutomationClient app(env);
    if (!app.start() || !app.waitForState(ShownState::catalogShown)) {
        qWarning() << renderer << "did not show its catalog";
        return shots;
    }
    if (app.state().value(QStringLiteral("renderer")).toString() != renderer) {
        qWarning() << renderer << "drew with" << app.state().value(QStringLiteral("renderer")).toString();
        return shots;
    }
    const QString path = app.tempPath(QStringLiteral("shot.png"));
    for (const Shown& page : everyPage()) {
        if (!app.call(QLatin1String(page.op), {page.argument}).value(QStringLiteral("ok")).toBool()) {
            qWarning() << renderer << "could not open" << page.name;
            return {};
        }
        // Shown once two pictures in a row are the same: transitions over, logos and pictures in. A seed
        // station's logo lives on the Internet, which the tests cannot reach: its spinner turns until
        // the picture's 20 s fetch gives up.
        QImage last;
        QImage shot;
        const auto settled = [&] {
            last = shot;
            app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), path}});
            shot = QImage(path);
            return !shot.isNull() && shot == last;
        };
        if (!QTest::qWaitFor(settled, 45000)) {
            qWarning() << renderer << page.name << "did not settle";
            return {};
        }
        Shot taken{shot, {}};
        for (const QString& bars : {QStringLiteral("cardVisualizer"), QStringLiteral("barVisualizer")}) {
            const QRect area = geometryOf(app, bars);
            if (!area.isEmpty())
                taken.masked.append(area.adjusted(-2, -2, 2, 2));
        }
        shots.insert(QLatin1String(page.name), taken);
        if (page.name == QLatin1String("home") && renderer == QLatin1String("software")) {
            for (const QString& element : {QStringLiteral("nowPlayingCard"), QStringLiteral("logoImage")})
                m_homeElements.append(geometryOf(app, element));
        }
    }
    app.quit();
    return shots;
}

void TestRendererPaths::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    m_opengl = shootEveryPage(QStringLiteral("opengl"));
    m_software = shootEveryPage(QStringLiteral("software"));
    QCOMPARE(m_opengl.size(), everyPage().size());
    QCOMPARE(m_software.size(), everyPage().size());
}

void TestRendererPaths::pagesLookTheSame_data()
{
    QTest::addColumn<QString>("page");
    for (const Shown& page : everyPage())
        QTest::newRow(page.name) << QString::fromLatin1(page.name);
}

void TestRendererPaths::pagesLookTheSame()
{
    QFETCH(QString, page);
    const QList<QRect> bars = m_opengl.value(page).masked + m_software.value(page).masked;
    const QImage opengl = masked(m_opengl.value(page).picture, bars);
    const QImage software = masked(m_software.value(page).picture, bars);
    QCOMPARE(software.size(), opengl.size());
    const Pictures::CellDifference regions = Pictures::cellDifference(opengl, software, regionCell);
    const Pictures::CellDifference details = Pictures::cellDifference(opengl, software, detailCell);
    if (regions.worst > regionTolerance || details.worst > detailTolerance) {
        opengl.save(QDir::temp().filePath(page + QStringLiteral("-opengl.png")));
        software.save(QDir::temp().filePath(page + QStringLiteral("-software.png")));
    }
    QVERIFY2(regions.worst <= regionTolerance, qPrintable(differenceText(regions)));
    QVERIFY2(details.worst <= detailTolerance, qPrintable(differenceText(details)));
}

void TestRendererPaths::aMissingElementIsSeen()
{
    // The home page's card, then only its first station logo, not drawn: the page's background where
    // they were, as a renderer that runs no shader showed them.
    const QImage home = m_software.value(QStringLiteral("home")).picture;
    QVERIFY(!home.isNull());
    QCOMPARE(m_homeElements.size(), 2);
    for (const QRect& element : m_homeElements) {
        QVERIFY(element.width() >= regionCell * 1.5 && element.height() >= regionCell * 1.5);
        QImage bare = home;
        const QRgb background = home.pixel(std::max(0, element.left() - 6), element.center().y());
        for (int y = element.top(); y <= element.bottom(); ++y)
            for (int x = element.left(); x <= element.right(); ++x)
                bare.setPixel(x, y, background);
        const Pictures::CellDifference seen = Pictures::cellDifference(home, bare, regionCell);
        const Pictures::CellDifference detail = Pictures::cellDifference(home, bare, detailCell);
        QVERIFY2(seen.worst > regionTolerance || detail.worst > detailTolerance, qPrintable(differenceText(detail)));
    }
}

QTEST_MAIN(TestRendererPaths)
#include "tst_renderer_paths.moc"
