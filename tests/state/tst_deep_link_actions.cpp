#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/test_http_server.h"

#include <QtTest>

namespace {

constexpr qint64 serviceOnlyStation = 987654;

} // namespace

// Links carried out on a real state whose catalog lacks the station: the service is asked for it.
class TestDeepLinkActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aStationOnlyTheServiceKnows_data();
    void aStationOnlyTheServiceKnows();

private:
    DevServiceProcess m_streams;
    TestHttpServer m_api;
};

void TestDeepLinkActions::initTestCase()
{
    QVERIFY(m_streams.waitForPort());
    QVERIFY(m_api.start());
    // The state takes its service from the environment when it starts.
    qputenv("VELLORA_SERVICE_ORIGIN", m_api.origin().toUtf8());
    // Only one station is known to this service, and its stream comes from the dev service.
    const QByteArray station = QStringLiteral(R"({"id":%1,"name":"Solo dal servizio","playUrl":"%2/s/4"})")
                                   .arg(serviceOnlyStation)
                                   .arg(m_streams.origin())
                                   .toUtf8();
    m_api.setHandler([station](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/stations/") + QString::number(serviceOnlyStation))
            return ScriptedResponse::json(200, station);
        return ScriptedResponse::json(404, "{}");
    });
}

void TestDeepLinkActions::aStationOnlyTheServiceKnows_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<qint64>("playing");

    QTest::newRow("fetched and played") << QStringLiteral("vellora://play/%1").arg(serviceOnlyStation)
                                        << serviceOnlyStation;
    QTest::newRow("web address, fetched and played")
        << QStringLiteral("https://vellora.app/radio/%1").arg(serviceOnlyStation) << serviceOnlyStation;
    QTest::newRow("unknown to the service too")
        << QStringLiteral("vellora://play/%1").arg(serviceOnlyStation + 1) << qint64(0);
    QTest::newRow("no command") << QStringLiteral("https://vellora.app/emittenti") << qint64(0);
}

void TestDeepLinkActions::aStationOnlyTheServiceKnows()
{
    QFETCH(QString, link);
    QFETCH(qint64, playing);
    StateFixture f(m_api.origin());
    QVERIFY(!f.state.catalog()->findStation(serviceOnlyStation));

    QUrl uri(link);
    QCoro::waitFor(f.state.playback()->openFromDeepLink(std::move(uri)));
    PlaybackState* playback = f.state.playback();
    if (playing) {
        QVERIFY(playback->isPlaying());
        QCOMPARE(playback->currentStation()->id(), playing);
    } else {
        QVERIFY(!playback->currentStation());
    }
    // A link that finds nothing fails quietly.
    QVERIFY(!playback->playbackError());
}

QTEST_GUILESS_MAIN(TestDeepLinkActions)
#include "tst_deep_link_actions.moc"
