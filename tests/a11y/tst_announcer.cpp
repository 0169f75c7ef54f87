#include "../ui/ui_fixture.h"
#include "state/desktop/announcer.h"
#include "state/playback/playback_state.h"
#include "state/session/settings_state.h"
#include "support/qml_task_wait.h"

#include <QtTest>

// What a screen reader is told over a real state whose stations stream a tone with a new ICY title
// every 1.5 seconds.
class TestAnnouncer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void stationThenEachTitleOnceInTheListenersLanguage();
};

void TestAnnouncer::stationThenEachTitleOnceInTheListenersLanguage()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    Announcer& announcer = *f.state().announcer();
    QStringList told;
    connect(&announcer, &Announcer::announced, this, [&told](const QString& text) { told << text; });

    f.play(2);
    const QString name = f.state().catalog()->findStation(2)->name();
    QTRY_VERIFY2_WITH_TIMEOUT(told.size() >= 3, qPrintable(told.join(QLatin1Char('|'))), 20000);
    QCOMPARE(told.first(), QStringLiteral("Ora in ascolto: ") + name);
    const QStringList titles = told.mid(1);
    for (const QString& text : titles)
        QVERIFY2(text.startsWith(QStringLiteral("In onda: Titolo ")), qPrintable(text));
    // Each title once: the poll and the stream both report it, and the station is not told again.
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
    QCOMPARE(announcer.announcement(), told.last());

    // Another station is told at once, in the language chosen since.
    waitForQml(f.state().settings()->setLocale(QStringLiteral("en")));
    told.clear();
    f.play(3);
    const QString station = QStringLiteral("Now listening to ") + f.state().catalog()->findStation(3)->name();
    QTRY_VERIFY_WITH_TIMEOUT(told.indexOf(station) >= 0 && told.indexOf(station) < told.size() - 1, 20000);
    QCOMPARE(told.count(station), 1);
    for (const QString& text : told.mid(told.indexOf(station) + 1))
        QVERIFY2(text.startsWith(QStringLiteral("On air: ")), qPrintable(text));
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
