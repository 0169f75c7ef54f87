// The real program behind a proxy that breaks the dev service in every way a network can: refused,
// slow, reset, error statuses, web pages, garbage, endless bodies, a service that flaps, a stream
// that dies. The program keeps working on what it has, loses none of the listener's data, tells the
// specified texts, and an endless answer leaves its memory where it was.
#include "l10n/l10n.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/fault_proxy.h"
#include "support/listener_accounts.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString email = QStringLiteral("faults@example.org");
const QString password = QString::fromLatin1(ListenerAccounts::password);
// Every endpoint of the service and the update manifest; the streams (/s/) pass unless cut.
const QString everyEndpoint = QStringLiteral("^/(api|downloads|listener|passaporto)/");
constexpr qint64 MiB = 1024 * 1024;
// Memory the program may gain across an endless answer: the refusal holds a catalog's limit at most,
// and gives it back once the request has failed.
constexpr qint64 rssMargin = 30 * MiB;

// What a listener keeps: none of it may change when the service misbehaves. The stamps, which the
// test's own plays add to, are counted apart.
const QStringList keptFields = {QStringLiteral("favoriteIds"), QStringLiteral("schedule"),
    QStringLiteral("scheduleEnabled"), QStringLiteral("volume"), QStringLiteral("locale"),
    QStringLiteral("autoReconnect"), QStringLiteral("stations")};

QJsonObject kept(const QJsonObject& state)
{
    QJsonObject out;
    for (const QString& field : keptFields)
        out.insert(field, state.value(field));
    return out;
}

// The stamps (a count in the snapshot) are never fewer than `before`.
bool stampsKept(int before, const QJsonObject& state)
{
    return state.value(QStringLiteral("passportStamps")).toInt() >= before;
}

qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool shownFromCache(const QJsonObject& s)
{
    return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("loading")).toBool()
        && s.value(QStringLiteral("stations")).toInt() == 60;
}

// The first line of a listener error: the code and its text, without the technical detail.
QString headline(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestServiceFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEndpointFails_data();
    void everyEndpointFails();
    void slowService();
    void flappingSyncAndLostStream();
    void cleanupTestCase();

private:
    std::unique_ptr<AutomationClient> startProgram();
    void play(AutomationClient& app, qint64 stationId);
    // The listener's data is all there.
    bool keptAll(const QJsonObject& state) const { return kept(state) == m_kept && stampsKept(m_stamps, state); }

    std::unique_ptr<DevServiceProcess> m_service;
    std::unique_ptr<FaultProxy> m_proxy;
    QTemporaryDir m_profile;
    QJsonObject m_kept;
    int m_stamps = 0;
};

std::unique_ptr<AutomationClient> TestServiceFaults::startProgram()
{
    auto app = std::make_unique<AutomationClient>(AutomationClient::profileEnvironment(m_profile, m_proxy->origin()));
    if (!app->start() || !app->waitForState(shownFromCache, 30000))
        return nullptr;
    return app;
}

void TestServiceFaults::play(AutomationClient& app, qint64 stationId)
{
    QVERIFY(app.call(QStringLiteral("play"), {stationId}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(stationId)));
}

void TestServiceFaults::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    m_proxy = std::make_unique<FaultProxy>(m_service->origin());
    QVERIFY(m_proxy->start());
    QVERIFY(!ListenerAccounts::signedInToken(m_service->origin(), email).isEmpty());

    // The listener's profile: favourites, a timer, stamps, settings, and the service's catalog cached.
    auto app = startProgram();
    QVERIFY(app);
    QVERIFY(app->waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("offline")).toBool(); }));
    for (qint64 id : {4, 7})
        QVERIFY(app->call(QStringLiteral("toggleFavorite"), {id}).value(QStringLiteral("result")).toBool());
    QVERIFY(
        app->call(QStringLiteral("addSchedule"), {5, QStringLiteral("07:30")}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app->call(QStringLiteral("setVolume"), {0.4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app->call(QStringLiteral("setLocale"), {QStringLiteral("en")}).value(QStringLiteral("ok")).toBool());
    play(*app, 3);
    QVERIFY(
        app->waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("passportStamps")).toInt() > 0; }));
    QVERIFY(app->call(QStringLiteral("stopPlayback")).value(QStringLiteral("ok")).toBool());
    const QJsonObject state = app->state();
    m_kept = kept(state);
    m_stamps = state.value(QStringLiteral("passportStamps")).toInt();
    QCOMPARE(app->quit(), 0);
    QCOMPARE(m_kept.value(QStringLiteral("favoriteIds")).toArray().size(), 2);
    QCOMPARE(m_kept.value(QStringLiteral("schedule")).toArray().size(), 1);
}

void TestServiceFaults::everyEndpointFails_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("down");
    // What a sign-in tells under the fault: its code, and the HTTP status (0: none).
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("streamsPass");

    const Fault none;
    QTest::newRow("down") << none << true << QStringLiteral("VL-A02") << 0 << false;
    QTest::newRow("500") << Fault::answer(500) << false << QStringLiteral("VL-A05") << 500 << true;
    QTest::newRow("503 maintenance") << Fault::answer(503, R"({"maintenance":true})") << false
                                     << QStringLiteral("VL-A06") << 0 << true;
    QTest::newRow("503 plain") << Fault::answer(503, "Service Unavailable", "text/plain") << false
                               << QStringLiteral("VL-A05") << 503 << true;
    QTest::newRow("web page") << Fault::html() << false << QStringLiteral("VL-A05") << 200 << true;
    QTest::newRow("garbage") << Fault::garbage() << false << QStringLiteral("VL-A05") << 200 << true;
    QTest::newRow("reset") << Fault::reset() << false << QStringLiteral("VL-A02") << 0 << true;
    QTest::newRow("100 MB, length announced")
        << Fault::huge(100 * MiB, true) << false << QStringLiteral("VL-A02") << 0 << true;
    QTest::newRow("100 MB, no length") << Fault::huge(100 * MiB, false) << false << QStringLiteral("VL-A02") << 0
                                       << true;
}

void TestServiceFaults::everyEndpointFails()
{
    QFETCH(Fault, fault);
    QFETCH(bool, down);
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(bool, streamsPass);

    m_proxy->setDown(down);
    m_proxy->setFault(everyEndpoint, fault);
    const auto restore = qScopeGuard([this] {
        m_proxy->clearFaults();
        m_proxy->setDown(false);
    });

    // The cached catalog shows, marked offline, without an error; the listener's data is all there.
    auto app = startProgram();
    QVERIFY(app);
    const qint64 pid = app->process().processId();
    const qint64 before = residentBytes(pid);
    QVERIFY(app->call(QStringLiteral("refresh"), {true}, 60000).value(QStringLiteral("ok")).toBool());
    QVERIFY(app->waitForState(shownFromCache));
    QJsonObject state = app->state();
    QVERIFY(state.value(QStringLiteral("offline")).toBool());
    QVERIFY(state.value(QStringLiteral("error")).isNull());
    QVERIFY(keptAll(state));

    // A sign-in says what went wrong in the listener's language.
    const QString signIn
        = app->call(QStringLiteral("signIn"), {email, password}, 60000).value(QStringLiteral("result")).toString();
    const QString expected
        = L10n(QStringLiteral("en")).listenerMsg(code, status > 0 ? std::optional<int>(status) : std::nullopt);
    QCOMPARE(headline(signIn), headline(expected));
    QVERIFY(!app->state().value(QStringLiteral("listenerSignedIn")).toBool());

    // The update check fails: nothing is offered.
    QVERIFY(app->call(QStringLiteral("checkForUpdates"), {}, 60000).value(QStringLiteral("ok")).toBool());
    state = app->state();
    QVERIFY(state.value(QStringLiteral("pendingUpdate")).isNull());

    // Catalog, sign-in and update check met the endless answer: memory is back where it was before
    // them (the freed pages go back to the system from a pool thread, a moment after each refusal).
    if (fault.kind == Fault::Kind::Huge) {
        qint64 after = 0;
        QVERIFY2(QTest::qWaitFor([&] { return (after = residentBytes(pid)) <= before + rssMargin; }, 10000),
            qPrintable(QStringLiteral("RSS %1 MB before, %2 MB after").arg(before / MiB).arg(after / MiB)));
    }

    // Streams do not go through the service's answers: a station still plays.
    if (streamsPass) {
        play(*app, 4);
        QVERIFY(app->call(QStringLiteral("stopPlayback")).value(QStringLiteral("ok")).toBool());
    }
    QVERIFY(keptAll(app->state()));
    QCOMPARE(app->quit(), 0);
}

void TestServiceFaults::slowService()
{
    // Every answer comes after every time limit of the program.
    m_proxy->setFault(everyEndpoint, Fault::delay(45000));
    const auto restore = qScopeGuard([this] { m_proxy->clearFaults(); });
    auto app = startProgram();
    QVERIFY(app);
    // While the service keeps the program waiting, the program answers and plays.
    play(*app, 4);
    QVERIFY(keptAll(app->state()));
    const QString signIn
        = app->call(QStringLiteral("signIn"), {email, password}, 60000).value(QStringLiteral("result")).toString();
    QCOMPARE(headline(signIn), headline(L10n(QStringLiteral("en")).listenerMsg(QStringLiteral("VL-A01"))));
    QVERIFY(signIn.contains(QStringLiteral("timeout 20s")));
    QVERIFY(app->call(QStringLiteral("refresh"), {true}, 60000).value(QStringLiteral("ok")).toBool());
    const QJsonObject state = app->state();
    QVERIFY(state.value(QStringLiteral("offline")).toBool());
    QVERIFY(state.value(QStringLiteral("error")).isNull());
    QVERIFY(state.value(QStringLiteral("isPlaying")).toBool());
    QVERIFY(keptAll(state));
    QCOMPARE(app->quit(), 0);
}

void TestServiceFaults::flappingSyncAndLostStream()
{
    auto app = startProgram();
    QVERIFY(app);
    play(*app, 4);

    // The stream dies under the player: it comes back by itself, the same station.
    m_proxy->cutTransfers(QStringLiteral("^/s/"));
    QVERIFY(app->waitForState(
        [](const QJsonObject& s) { return s.value(QStringLiteral("reconnecting")).toBool(); }, 20000));
    QVERIFY(app->waitForState(ShownState::playing(4), 30000));
    QVERIFY(app->state().value(QStringLiteral("playbackError")).isNull());

    // Every other request of a sync is reset: the sync completes or fails whole, never half a catalog.
    m_proxy->setFault(everyEndpoint, Fault::flap());
    const auto restore = qScopeGuard([this] { m_proxy->clearFaults(); });
    for (int round = 0; round < 4; ++round) {
        QVERIFY(app->call(QStringLiteral("refresh"), {true}, 60000).value(QStringLiteral("ok")).toBool());
        const QJsonObject state = app->state();
        QVERIFY(keptAll(state));
        QVERIFY(state.value(QStringLiteral("error")).isNull());
    }
    QVERIFY(app->state().value(QStringLiteral("isPlaying")).toBool());
    QCOMPARE(app->quit(), 0);
}

void TestServiceFaults::cleanupTestCase()
{
    if (!m_proxy)
        return;
    // The service is back: the catalog syncs again, with everything the listener had.
    m_proxy->clearFaults();
    m_proxy->setDown(false);
    auto app = startProgram();
    QVERIFY(app);
    QVERIFY(app->waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("offline")).toBool(); }));
    QVERIFY(keptAll(app->state()));
    QCOMPARE(app->quit(), 0);
}

QTEST_GUILESS_MAIN(TestServiceFaults)
#include "tst_service_faults.moc"
