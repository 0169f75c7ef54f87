#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QtTest>

namespace {

// The station count keeps an empty list from passing as loaded. Where the list came from is left
// open, so callers check that themselves.
bool settled(const QJsonObject& s)
{
    return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("loading")).toBool()
        && s.value(QStringLiteral("stations")).toInt() > 0;
}

} // namespace

// The real program against the real dev service: a synced catalog, the same catalog offline from the
// cache once the service is gone, and the seed on a fresh profile with no service at all.
class TestCatalogOffline : public QObject {
    Q_OBJECT
private slots:
    void syncedThenCachedThenSeed();
    void refusedOriginLeavesTheProgramOffline_data();
    void refusedOriginLeavesTheProgramOffline();
};

void TestCatalogOffline::syncedThenCachedThenSeed()
{
    QTemporaryDir profile;
    QString deadOrigin;
    {
        DevServiceProcess service;
        QVERIFY(service.waitForPort());
        deadOrigin = service.origin();
        AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
        QVERIFY(app.start());
        QVERIFY(app.waitForState([](const QJsonObject& s) {
            // A cached or seed list also settles, as the later starts show, so the wait goes on
            // until there is a revision and the program reports itself online.
            return settled(s) && !s.value(QStringLiteral("catalogRevision")).isNull()
                && !s.value(QStringLiteral("offline")).toBool();
        }));
        const QJsonObject synced = app.state();
        QCOMPARE(synced.value(QStringLiteral("stations")).toInt(), 60);
        QVERIFY(!synced.value(QStringLiteral("usingSeedCatalog")).toBool());

        QVERIFY(app.call(QStringLiteral("openGenre"), {QStringLiteral("Jazz")}).value(QStringLiteral("ok")).toBool());
        const QJsonObject jazz = app.state();
        QCOMPARE(jazz.value(QStringLiteral("genreFilter")).toString(), QStringLiteral("Jazz"));
        const int jazzCount = jazz.value(QStringLiteral("filteredStations")).toInt();
        // A filter that did nothing would leave 60 stations and one that matched nothing would
        // leave 0, so both ends are excluded.
        QVERIFY(jazzCount > 0 && jazzCount < 60);
        QVERIFY(app.call(QStringLiteral("clearCatalogBrowse")).value(QStringLiteral("ok")).toBool());
        QCOMPARE(app.state().value(QStringLiteral("filteredStations")).toInt(), 60);
        QVERIFY(app.call(QStringLiteral("refresh")).value(QStringLiteral("ok")).toBool());
        QCOMPARE(app.quit(), 0);
    }

    // The service is gone: the cached catalog shows, unconfirmed.
    {
        AutomationClient app(AutomationClient::profileEnvironment(profile, deadOrigin));
        QVERIFY(app.start());
        QVERIFY(app.waitForState(settled));
        const QJsonObject cached = app.state();
        QCOMPARE(cached.value(QStringLiteral("stations")).toInt(), 60);
        QVERIFY(cached.value(QStringLiteral("offline")).toBool());
        QVERIFY(!cached.value(QStringLiteral("usingSeedCatalog")).toBool());
        // Being offline with a cached catalog is a state of its own and must not show up as an
        // error.
        QVERIFY(cached.value(QStringLiteral("error")).isNull());
        QCOMPARE(app.quit(), 0);
    }

    // A new listener with no service: the seed that ships with the program.
    QTemporaryDir fresh;
    AutomationClient app(AutomationClient::profileEnvironment(fresh, deadOrigin));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(settled));
    const QJsonObject seed = app.state();
    // More than 500 stations cannot be the service's 60, so this list did not come from the
    // earlier profile.
    QVERIFY(seed.value(QStringLiteral("stations")).toInt() > 500);
    QVERIFY(seed.value(QStringLiteral("usingSeedCatalog")).toBool());
    QVERIFY(seed.value(QStringLiteral("offline")).toBool());
    QCOMPARE(app.quit(), 0);
}

void TestCatalogOffline::refusedOriginLeavesTheProgramOffline_data()
{
    QTest::addColumn<QString>("origin");
    // Each names this machine's listener below, which a request to it would reach.
    QTest::newRow("a user before a loopback host") << QStringLiteral("http://127.0.0.1@127.0.0.1:%1");
    QTest::newRow("a path after the origin") << QStringLiteral("http://127.0.0.1:%1/api");
    QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1:%1");
}

void TestCatalogOffline::refusedOriginLeavesTheProgramOffline()
{
    QFETCH(QString, origin);
    // The program runs in its own process: the kernel queues any connection to this listener even
    // while the test does not accept, so a connection made at any moment is still there at the end.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QTemporaryDir fresh;
    AutomationClient app(AutomationClient::profileEnvironment(fresh, origin.arg(listener.serverPort())));
    app.process().setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY(app.start());
    QVERIFY(app.waitForState(settled));
    const QJsonObject seed = app.state();
    QVERIFY(seed.value(QStringLiteral("usingSeedCatalog")).toBool());
    QVERIFY(seed.value(QStringLiteral("offline")).toBool());
    QVERIFY(app.call(QStringLiteral("refresh")).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.call(QStringLiteral("checkForUpdates")).value(QStringLiteral("ok")).toBool());
    QCOMPARE(app.quit(), 0);
    const QByteArray output = app.process().readAll();
    QVERIFY2(output.contains("vellora.entry: service origin refused:"), output.constData());
    QVERIFY(!listener.waitForNewConnection(0));
}

QTEST_GUILESS_MAIN(TestCatalogOffline)
#include "tst_catalog_offline.moc"
