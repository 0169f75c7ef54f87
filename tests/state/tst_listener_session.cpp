/*
 * Runs the whole application state against a scripted HTTP service and checks the listener's
 * account: signing in and out, registering, restoring a session, favourites and the exchange of
 * settings. Each test installs a handler that answers by path, builds a Listener over seeded
 * preferences, acts through the session and then examines the state, the stores and the recorded
 * requests. The handler has to be in place first, because the Listener already sends requests
 * while it is being built. Settings are pushed after a delay, so tests that expect no push wait
 * longer than that delay before counting.
 */
#include "l10n/l10n.h"
#include "services/api/api_client.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "support/qml_task_wait.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

using Value = PreferenceStore::Value;
using Stored = QList<QPair<QString, Value>>;
using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

// Handed out by accountAnswer() and also used as a token already stored. Being one fixed text, it
// can be searched for in files and snapshots and compared with the Authorization header.
const QString token = QStringLiteral("tok-0123456789");

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The favourites stand beside the settings in the answer, and the settings may carry a list of
// their own. Tests use this to find out which of the two counts.
QJsonObject accountAnswer(const QJsonArray& favorites, const QJsonObject& settings)
{
    return {{QStringLiteral("token"), token},
        {QStringLiteral("user"),
            QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("email"), QStringLiteral("ada@example.org")},
                {QStringLiteral("name"), QStringLiteral("Ada")}}},
        {QStringLiteral("favoriteIds"), favorites}, {QStringLiteral("settings"), settings}};
}

// The application state of one profile over a scripted service, as the program starts it.
struct Listener {
    // Does what a program start does: seed the file, open the store, put a stored token in the
    // credential store, then run init(). When it returns, the catalog has been loaded and a stored
    // session has been restored or given up, so tests can check the outcome at once.
    Listener(TestHttpServer& server, const Stored& stored, std::optional<QString> storedToken = std::nullopt)
        : seeded(seed(profile.prefsPath(), stored))
        , prefs(profile.prefsPath())
        , api(server.origin(), QStringLiteral("key"))
        , state(&api, &prefs, &credentials, nullptr)
    {
        // Must come before init(), since the session is restored from this entry during the start.
        if (storedToken)
            credentials.entries.insert(CredentialKeys::listenerToken, *storedToken);
        api.setTimeLimitScale(0.01);
        QCoro::waitFor(state.init(AppState::Progress()));
        // The start finishes in the background: the catalog, then the session's restore.
        QTRY_VERIFY_WITH_TIMEOUT(state.launchTracked(), 10000);
    }
    // Runs while the store, the credentials and the API still exist, since the state holds
    // pointers to all three.
    ~Listener() { state.dispose(); }

    // Writes through a store of its own that is closed again on return, before the member store
    // opens the same file. The values go in one at a time in list order, so a key given twice ends
    // with the later value and the earlier one has really been written.
    static bool seed(const QString& path, const Stored& stored)
    {
        SqlitePreferenceStore store(path);
        QCoro::waitFor(store.open());
        for (const auto& [key, value] : stored)
            store.set(key, value).waitForFinished();
        return true;
    }

    ListenerSession* session() { return state.session(); }
    // Waits for the sign-in to end but drops its result, so tests judge success or failure by the
    // session's state.
    void signIn()
    {
        waitForQml(session()->signInListener(QStringLiteral("ada@example.org"), QStringLiteral("Abcdefg1!")));
    }
    // The station carries only an id and a name, and need not be in the catalog.
    void toggle(qint64 id)
    {
        Station::Fields f;
        f.id = id;
        f.name = QStringLiteral("Radio ") + QString::number(id);
        waitForQml(session()->toggleFavorite(Station(std::move(f))));
    }
    // Reads the raw bytes of the database file. Latin-1 maps each byte to one character, so binary
    // content survives the conversion and can be searched. A file that cannot be opened gives an
    // empty text.
    QString storedText() const
    {
        QFile file(profile.prefsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // The order of these members is a rule: the profile gives the path, seeding must be over
    // before the store is built, and the state comes last because it points to the others. The
    // bool exists to give the seeding a place in that order.
    TestProfile profile;
    bool seeded;
    SqlitePreferenceStore prefs;
    MemoryCredentialStore credentials;
    ApiClient api;
    AppState state;
};

// Both method and path must match exactly, and requests from the start of the Listener are counted
// as well.
int count(const TestHttpServer& server, const QByteArray& method, const QString& path)
{
    int n = 0;
    for (const RecordedRequest& request : server.requests())
        n += request.method == method && request.path() == path ? 1 : 0;
    return n;
}

// Builds the expected text in Italian, the language the state uses when no locale is stored.
QString listenerMsg(const QString& code, std::optional<int> status = std::nullopt)
{
    return L10n(QStringLiteral("it")).listenerMsg(code, status);
}

} // namespace

// Lets a scripted answer be a column of a data table, so that a row can name the very reply the
// service gives.
Q_DECLARE_METATYPE(ScriptedResponse)

class TestListenerSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void signInTakesTheAccountAndItsSettings();
    void cloudVolume_data();
    void cloudVolume();
    void emptyCloudListsKeepTheLocalOnes();
    void signInFailures_data();
    void signInFailures();
    void registrationAwaitingConfirmation();
    void blankTokenCountsAsSignedOut();
    void legacyTokenLeavesNoBytesInTheFile();
    void quickTogglesPushOnceASecondLater();
    void settingsEditsArePushedButAppliedOnesAreNot();
    void toggleFailures_data();
    void toggleFailures();
    void hydrateUploadsLocalFavoritesWhenTheAccountHasNone();
    void hydrateSignsOutOnUnauthorized();
    void signOutTellsTheServiceAndKeepsLocalData();
    void favoritesListOnlyKnownStations();

private:
    // Replaced before each test, so neither recorded requests nor a handler carry over.
    std::unique_ptr<TestHttpServer> m_server;
};

// QtTest calls this before every test function and every data row. The environment variable is set
// again each time because a new server has a new origin.
void TestListenerSession::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
    qputenv("VELLORA_SERVICE_ORIGIN", m_server->origin().toUtf8());
}

// Follows one successful sign-in all the way: what is sent, what the account changes, where it is
// stored, and that nothing is sent back afterwards.
void TestListenerSession::signInTakesTheAccountAndItsSettings()
{
    // The values are chosen to show the handling: the schedule is out of order, the locale has
    // spaces around it, and the switches differ from what a fresh state has or are set explicitly.
    const QJsonObject settings{{QStringLiteral("favoriteIds"), QJsonArray{3, 4}},
        {QStringLiteral("scheduleEnabled"), false},
        {QStringLiteral("schedule"),
            QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("b")},
                           {QStringLiteral("time"), QStringLiteral("09:00")}, {QStringLiteral("stationId"), 3},
                           {QStringLiteral("enabled"), true}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("a")},
                    {QStringLiteral("time"), QStringLiteral("07:30")}, {QStringLiteral("stationId"), 4},
                    {QStringLiteral("enabled"), false}}}},
        {QStringLiteral("autoPlayEnabled"), true}, {QStringLiteral("autoPlayStationId"), 4},
        {QStringLiteral("localeCode"), QStringLiteral("  en ")}, {QStringLiteral("volume"), 0.4},
        {QStringLiteral("liveChatVisible"), false}};
    m_server->setHandler([&settings](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200, json(accountAnswer({3, 4}, settings)));
        return ScriptedResponse::json(200, "{}");
    });
    // The local favourite 7 has to appear in the request. Afterwards the account's list, 3 and 4,
    // takes its place and is not merged with it.
    Listener listener(*m_server, {{PrefKeys::favorites, QStringList{QStringLiteral("7")}}});
    QSignalSpy account(listener.session(), &ListenerSession::accountChanged);
    listener.signIn();

    // The local favourites and settings went with the credentials.
    const QList<RecordedRequest>& requests = m_server->requests();
    const auto login = std::find_if(requests.cbegin(), requests.cend(),
        [](const RecordedRequest& r) { return r.path() == QStringLiteral("/api/listener/login"); });
    QVERIFY(login != requests.cend());
    const QJsonObject sent = QJsonDocument::fromJson(login->body).object();
    QCOMPARE(sent.value(QStringLiteral("favoriteIds")).toArray(), QJsonArray{7});
    // No locale was stored, so the default is sent.
    QCOMPARE(sent.value(QStringLiteral("settings")).toObject().value(QStringLiteral("localeCode")).toString(),
        QStringLiteral("it"));

    ListenerSession* session = listener.session();
    QVERIFY(session->isSignedIn());
    QVERIFY(account.count() >= 1);
    QCOMPARE(session->listenerId(), 5);
    QCOMPARE(session->listenerName(), QStringLiteral("Ada"));
    QCOMPARE(session->listenerEmail(), QStringLiteral("ada@example.org"));
    QCOMPARE(session->favoriteIds(), (QList<qint64>{3, 4}));
    QVERIFY(!session->listenerBusy());
    QVERIFY(!session->applyingCloudSettings());

    const AppState& s = listener.state;
    // The spaces around the locale are gone.
    QCOMPARE(s.settings()->locale(), QStringLiteral("en"));
    QCOMPARE(s.playback()->volume(), 0.4);
    QVERIFY(!s.schedule()->scheduleEnabled());
    QCOMPARE(s.schedule()->schedule().size(), 2);
    // The entry for 07:30 came second in the answer and is now first: the schedule is ordered by
    // time.
    QCOMPARE(s.schedule()->schedule().at(0).time(), QStringLiteral("07:30"));
    QVERIFY(s.schedule()->autoPlayEnabled());
    QCOMPARE(s.schedule()->autoPlayStationId(), 4);
    QVERIFY(!s.chat()->liveChatVisible());

    // The token lives only in the credential store; the account's facts in the preferences.
    QCOMPARE(listener.credentials.entries.value(CredentialKeys::listenerToken), token);
    QCOMPARE(listener.prefs.getInt(PrefKeys::listenerId), 5);
    QCOMPARE(listener.prefs.getString(PrefKeys::locale), QStringLiteral("en"));
    QCOMPARE(listener.prefs.getBool(PrefKeys::liveChatVisible), false);
    // The token is looked for in the raw file as well as in the snapshot, since either could be
    // read outside the program.
    QVERIFY(!listener.storedText().contains(token));
    QVERIFY(!QJsonDocument(s.snapshot()).toJson().contains(token.toUtf8()));

    // What the account brought is not sent back, past the time a push waits for more changes.
    QTest::qWait(ListenerSession::settingsPushDelayMs + 500);
    QCOMPARE(count(*m_server, "PUT", QStringLiteral("/api/listener/settings")), 0);
}

// A volume above 1 is read as a percentage: 65 becomes 0.65, and 250 becomes 2.5, which is cut to
// 1. Exactly 1 is already full volume and is not taken as one per cent. Zero and negative values
// give 0.8, not silence.
void TestListenerSession::cloudVolume_data()
{
    QTest::addColumn<double>("cloud");
    QTest::addColumn<double>("applied");
    QTest::newRow("percentage") << 65.0 << 0.65;
    QTest::newRow("silence") << 0.0 << 0.8;
    QTest::newRow("full") << 1.0 << 1.0;
    QTest::newRow("above a hundred") << 250.0 << 1.0;
    QTest::newRow("negative") << -3.0 << 0.8;
}

void TestListenerSession::cloudVolume()
{
    QFETCH(double, cloud);
    QFETCH(double, applied);
    m_server->setHandler([cloud](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200, json(accountAnswer({}, QJsonObject{{QStringLiteral("volume"), cloud}})));
        return ScriptedResponse::json(200, "{}");
    });
    // The local volume of 0.3 equals none of the expected values, so no row can pass because the
    // account's value was ignored.
    Listener listener(*m_server, {{PrefKeys::volume, 0.3}});
    listener.signIn();
    QCOMPARE(listener.state.playback()->volume(), applied);
    // The level to return to after muting must change together with the volume, or unmuting would
    // bring back the old one.
    QCOMPARE(listener.state.playback()->volumeBeforeMute(), applied);
    QCOMPARE(listener.prefs.getDouble(PrefKeys::volume), applied);
}

// An empty list or a blank locale in the account's settings counts as no value, so the schedule
// and language of this device stay.
void TestListenerSession::emptyCloudListsKeepTheLocalOnes()
{
    m_server->setHandler([](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login")) {
            const QJsonObject settings{{QStringLiteral("favoriteIds"), QJsonArray()},
                {QStringLiteral("schedule"), QJsonArray()}, {QStringLiteral("localeCode"), QStringLiteral("   ")}};
            QJsonObject answer = accountAnswer({}, settings);
            // The account's own list answers the favourites; the settings' empty one changes nothing.
            answer.insert(QStringLiteral("favoriteIds"), QJsonArray{9});
            return ScriptedResponse::json(200, json(answer));
        }
        return ScriptedResponse::json(200, "{}");
    });
    const QString schedule = QStringLiteral("[{\"id\":\"1\",\"time\":\"06:00\",\"stationId\":2,\"stationName\":\"Due\","
                                            "\"streamUrl\":\"u\",\"enabled\":true}]");
    // The stored entry carries a station name, by which the test knows that the entry left at the
    // end is the local one.
    Listener listener(*m_server, {{PrefKeys::schedule, schedule}, {PrefKeys::locale, QStringLiteral("fr")}});
    listener.signIn();
    QCOMPARE(listener.session()->favoriteIds(), QList<qint64>{9});
    QCOMPARE(listener.state.schedule()->schedule().size(), 1);
    QCOMPARE(listener.state.schedule()->schedule().at(0).stationName(), QStringLiteral("Due"));
    QCOMPARE(listener.state.settings()->locale(), QStringLiteral("fr"));
    // Without a value the schedule's switch reads as on.
    QVERIFY(listener.state.schedule()->scheduleEnabled());
}

// Each way to fail has its own code. The second row shows that the flag in the body matters: this
// 403 is reported as an unconfirmed address. The last row closes the connection without any reply.
void TestListenerSession::signInFailures_data()
{
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<QString>("code");
    QTest::newRow("wrong password") << ScriptedResponse::json(401, "{\"error\":\"Credenziali non valide.\"}")
                                    << QStringLiteral("VL-A13");
    QTest::newRow("unconfirmed e-mail") << ScriptedResponse::json(
        403, "{\"error\":\"Accesso negato.\",\"requiresEmailConfirmation\":true}")
                                        << QStringLiteral("VL-A11");
    QTest::newRow("no answer") << ScriptedResponse::resetConnection() << QStringLiteral("VL-A0");
}

void TestListenerSession::signInFailures()
{
    QFETCH(ScriptedResponse, answer);
    QFETCH(QString, code);
    m_server->setHandler([answer](const RecordedRequest& request) {
        return request.path() == QStringLiteral("/api/listener/login") ? answer : ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server, {});
    listener.signIn();
    ListenerSession* session = listener.session();
    QVERIFY(!session->isSignedIn());
    QVERIFY(!session->listenerBusy());
    QVERIFY(session->listenerError());
    // Only the opening bracket and the code are compared, so the wording after them may change.
    // The check before this one makes sure that there is a message to read.
    QVERIFY2(session->listenerError()->startsWith(QLatin1Char('[') + code), qPrintable(*session->listenerError()));
    // A failed sign-in must leave nothing in the credential store.
    QVERIFY(listener.credentials.entries.isEmpty());

    session->clearListenerError();
    QCOMPARE(session->listenerError(), std::nullopt);
}

// A registration can succeed without giving a session. The listener then stays signed out and sees
// a notice, not an error.
void TestListenerSession::registrationAwaitingConfirmation()
{
    m_server->setHandler([](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/register"))
            return ScriptedResponse::json(200, "{\"ok\":true,\"requiresEmailConfirmation\":true}");
        return ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server, {});
    ListenerSession* session = listener.session();
    waitForQml(session->registerListener(
        QStringLiteral("ada@example.org"), QStringLiteral("Ada"), QStringLiteral("Abcdefg1!")));
    QVERIFY(!session->isSignedIn());
    QCOMPARE(session->listenerNotice(), listenerMsg(QStringLiteral("VL-A10")));
    QCOMPARE(session->listenerError(), std::nullopt);

    // A second registration of the address fails with the service's reason.
    m_server->setHandler([](const RecordedRequest&) {
        return ScriptedResponse::json(409, "{\"error\":\"Email gi\xc3\xa0 registrata.\"}");
    });
    waitForQml(session->registerListener(
        QStringLiteral("ada@example.org"), QStringLiteral("Ada"), QStringLiteral("Abcdefg1!")));
    // A new attempt takes away the old notice, so a notice and an error are not shown side by
    // side.
    QCOMPARE(session->listenerNotice(), std::nullopt);
    QCOMPARE(session->listenerError(), listenerMsg(QStringLiteral("VL-A12"), 409));
}

// A token of spaces must not be used as a credential. The test then does what would normally reach
// the account, a favourite, a volume change and a sign-out, and expects no request under the
// listener's path.
void TestListenerSession::blankTokenCountsAsSignedOut()
{
    m_server->setHandler([](const RecordedRequest&) { return ScriptedResponse::json(200, "{}"); });
    Listener listener(*m_server, {}, QStringLiteral("   "));
    ListenerSession* session = listener.session();
    QVERIFY(!session->isSignedIn());
    listener.toggle(12);
    waitForQml(listener.state.playback()->setVolume(0.5));
    waitForQml(session->signOutListener(true));
    // Past the time a settings push waits: none may go out.
    QTest::qWait(ListenerSession::settingsPushDelayMs + 300);
    for (const RecordedRequest& request : m_server->requests())
        QVERIFY2(!request.path().startsWith(QStringLiteral("/api/listener/")), request.target.constData());
    // The click on the favourite still counts on this device.
    QCOMPARE(session->favoriteIds(), QList<qint64>{12});
}

// An older version kept the token in the preferences, and replaced it there at each sign-in: the move to
// the keyring must leave neither token in the file's free space, its old pages or its log.
void TestListenerSession::legacyTokenLeavesNoBytesInTheFile()
{
    m_server->setHandler([](const RecordedRequest&) { return ScriptedResponse::json(200, "{}"); });
    const QString earlier = QStringLiteral("LEGACYTOKEN-earlier-sign-in-5f2e");
    const QString current = QStringLiteral("LEGACYTOKEN-current-sign-in-9a41");
    // The token key is given twice on purpose: the second write replaces the first, which can
    // leave the first one's bytes in unused parts of the file. The large last value makes the
    // database spread over many pages.
    Listener listener(*m_server,
        {{PrefKeys::listenerToken, earlier}, {PrefKeys::listenerName, QStringLiteral("Ada")},
            {PrefKeys::listenerToken, current}, {QStringLiteral("catalog_stations_v1"), QString(300000, u'c')}});
    // The session is taken over from the preferences with the later of the two tokens.
    QVERIFY(listener.session()->isSignedIn());
    QCOMPARE(listener.api.listenerToken(), current);
    QCOMPARE(listener.credentials.entries.value(CredentialKeys::listenerToken), current);
    // The removal has to be on disk before the raw bytes are read.
    listener.prefs.flush().waitForFinished();
    // Besides the database itself, SQLite may keep a write-ahead log under the same name with -wal
    // added. It need not exist, so a file that does not open is skipped.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(listener.profile.prefsPath() + suffix);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Both tokens begin with this text, so one search finds either of them.
        QVERIFY2(!bytes.contains("LEGACYTOKEN"), qPrintable(QStringLiteral("a token is left in ") + file.fileName()));
    }
    // Clearing out the token must not cost the other preferences.
    QCOMPARE(listener.prefs.getString(PrefKeys::listenerName), QStringLiteral("Ada"));
}

// Each click goes to the service at once, but the settings that follow from it wait for a quiet
// moment and are pushed together.
void TestListenerSession::quickTogglesPushOnceASecondLater()
{
    bool favorite = false;
    m_server->setHandler([&favorite](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200, json(accountAnswer({}, {})));
        if (request.path().startsWith(QStringLiteral("/api/listener/favorites/"))) {
            // The service flips its own mark: three clicks give true, false, true, so the station
            // ends as a favourite.
            favorite = !favorite;
            return ScriptedResponse::json(200, favorite ? "{\"favorite\":true}" : "{\"favorite\":false}");
        }
        return ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server, {});
    listener.signIn();
    listener.toggle(21);
    listener.toggle(21);
    listener.toggle(21);
    QCOMPARE(count(*m_server, "POST", QStringLiteral("/api/listener/favorites/21")), 3);
    // The delay has not passed yet, so the three requests above stand alone.
    QCOMPARE(count(*m_server, "PUT", QStringLiteral("/api/listener/settings")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(count(*m_server, "PUT", QStringLiteral("/api/listener/settings")), 1, 3000);
    // No second push follows.
    QTest::qWait(ListenerSession::settingsPushDelayMs + 300);
    QCOMPARE(count(*m_server, "PUT", QStringLiteral("/api/listener/settings")), 1);
    QCOMPARE(listener.session()->favoriteIds(), QList<qint64>{21});
    const auto put = std::find_if(m_server->requests().cbegin(), m_server->requests().cend(),
        [](const RecordedRequest& r) { return r.method == "PUT"; });
    // The push carries the list as it stands at the end, not one from between the clicks.
    QCOMPARE(
        QJsonDocument::fromJson(put->body).object().value(QStringLiteral("favoriteIds")).toArray(), QJsonArray{21});
}

// The same settings can change in two ways. Values that come from the account must not start a
// push, while values the listener changes must.
void TestListenerSession::settingsEditsArePushedButAppliedOnesAreNot()
{
    m_server->setHandler([](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200, json(accountAnswer({}, {{QStringLiteral("volume"), 0.9}})));
        return ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server, {});
    listener.signIn();
    // The settings the account brought are applied, not pushed back.
    QTest::qWait(ListenerSession::settingsPushDelayMs + 300);
    QCOMPARE(count(*m_server, "PUT", QStringLiteral("/api/listener/settings")), 0);

    AppState& s = listener.state;
    // Four changes in four different parts of the state fall within one delay, so they leave in a
    // single request.
    waitForQml(s.playback()->setVolume(0.2));
    waitForQml(s.settings()->setLocale(QStringLiteral("es")));
    waitForQml(s.chat()->setLiveChatVisible(false));
    waitForQml(s.schedule()->setScheduleEnabled(false));
    QTRY_COMPARE_WITH_TIMEOUT(count(*m_server, "PUT", QStringLiteral("/api/listener/settings")), 1, 3000);
    const auto put = std::find_if(m_server->requests().cbegin(), m_server->requests().cend(),
        [](const RecordedRequest& r) { return r.method == "PUT"; });
    const QJsonObject pushed = QJsonDocument::fromJson(put->body).object();
    // The push always holds the full set of settings, including those that were not touched.
    QCOMPARE(pushed.keys().size(), 9);
    QCOMPARE(pushed.value(QStringLiteral("volume")).toDouble(), 0.2);
    QCOMPARE(pushed.value(QStringLiteral("localeCode")).toString(), QStringLiteral("es"));
    // The default is true, so a missing key would fail the comparison instead of passing as false.
    QCOMPARE(pushed.value(QStringLiteral("liveChatVisible")).toBool(true), false);
    QCOMPARE(pushed.value(QStringLiteral("scheduleEnabled")).toBool(true), false);
}

// All rows start from the favourite 8 and click on 5. An expired session ends the sign-in but
// keeps the click, a refusal by the service leaves the list as it was and shows an error, and a
// lost connection keeps the click without signing out.
void TestListenerSession::toggleFailures_data()
{
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QList<qint64>>("favorites");
    QTest::addColumn<bool>("error");
    QTest::newRow("session expired: signed out, the click kept")
        << ScriptedResponse::json(401, "{\"error\":\"Accedi per continuare.\"}") << false << QList<qint64>{8, 5}
        << false;
    QTest::newRow("refused: unchanged, with the reason")
        << ScriptedResponse::json(500, "{\"error\":\"Errore interno.\"}") << true << QList<qint64>{8} << true;
    QTest::newRow("no answer: toggled here")
        << ScriptedResponse::resetConnection() << true << QList<qint64>{8, 5} << false;
}

void TestListenerSession::toggleFailures()
{
    QFETCH(ScriptedResponse, answer);
    QFETCH(bool, signedIn);
    QFETCH(QList<qint64>, favorites);
    QFETCH(bool, error);
    m_server->setHandler([answer](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200, json(accountAnswer({8}, {})));
        if (request.path().startsWith(QStringLiteral("/api/listener/favorites/")))
            return answer;
        return ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server, {});
    listener.signIn();
    QVERIFY(listener.session()->isSignedIn());
    listener.toggle(5);
    QCOMPARE(listener.session()->isSignedIn(), signedIn);
    QCOMPARE(listener.session()->favoriteIds(), favorites);
    QCOMPARE(bool(listener.session()->listenerError()), error);
    // The stored list must have the same length as the one in memory. An absent value counts as
    // empty.
    QCOMPARE(listener.prefs.getStringList(PrefKeys::favorites).value_or(QStringList()).size(), favorites.size());
    QCOMPARE(listener.credentials.entries.contains(CredentialKeys::listenerToken), signedIn);
    // Even when the session has expired no logout is sent, as the service has already rejected the
    // token.
    QCOMPARE(count(*m_server, "POST", QStringLiteral("/api/listener/logout")), 0);
}

// The start finds a stored token and asks for the account. Its favourites are empty and the device
// has one, so the local list is uploaded and the service's reply, 2 and 11, becomes the list on
// both sides.
void TestListenerSession::hydrateUploadsLocalFavoritesWhenTheAccountHasNone()
{
    m_server->setHandler([](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/me"))
            return ScriptedResponse::json(
                200, "{\"user\":{\"id\":5,\"email\":\"ada@example.org\",\"name\":\"Ada\"},\"favoriteIds\":[]}");
        if (request.path() == QStringLiteral("/api/listener/favorites/sync"))
            return ScriptedResponse::json(200, "{\"favoriteIds\":[2,11]}");
        if (request.path() == QStringLiteral("/api/listener/settings"))
            return ScriptedResponse::json(200, "{\"localeCode\":\"en\",\"volume\":30}");
        return ScriptedResponse::json(200, "{}");
    });
    // The restore takes place inside this constructor, so the requests checked below have already
    // been made.
    Listener listener(*m_server, {{PrefKeys::favorites, QStringList{QStringLiteral("2")}}}, token);
    ListenerSession* session = listener.session();
    QVERIFY(session->isSignedIn());
    QCOMPARE(session->listenerEmail(), QStringLiteral("ada@example.org"));
    QCOMPARE(session->favoriteIds(), (QList<qint64>{2, 11}));
    QCOMPARE(listener.state.settings()->locale(), QStringLiteral("en"));
    // The account's 30 is read as a percentage here too, so restoring a session treats settings as
    // signing in does.
    QCOMPARE(listener.state.playback()->volume(), 0.3);
    const auto sync = std::find_if(m_server->requests().cbegin(), m_server->requests().cend(),
        [](const RecordedRequest& r) { return r.path() == QStringLiteral("/api/listener/favorites/sync"); });
    QVERIFY(sync != m_server->requests().cend());
    QCOMPARE(QJsonDocument::fromJson(sync->body).object().value(QStringLiteral("stationIds")).toArray(), QJsonArray{2});
    QCOMPARE(sync->header("Authorization"), "Bearer " + token.toUtf8());
}

// A stored token that the service rejects at the start signs the listener out. What belongs to the
// account goes, from memory and from both stores, while the favourites stay.
void TestListenerSession::hydrateSignsOutOnUnauthorized()
{
    m_server->setHandler([](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/me"))
            return ScriptedResponse::json(401, "{\"error\":\"Accedi per continuare.\"}");
        return ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server,
        {{PrefKeys::listenerEmail, QStringLiteral("ada@example.org")}, {PrefKeys::liveChatVisible, false},
            {PrefKeys::favorites, QStringList{QStringLiteral("4")}}},
        token);
    ListenerSession* session = listener.session();
    QVERIFY(!session->isSignedIn());
    QCOMPARE(session->listenerEmail(), std::nullopt);
    QCOMPARE(listener.prefs.getString(PrefKeys::listenerEmail), std::nullopt);
    QVERIFY(!listener.credentials.entries.contains(CredentialKeys::listenerToken));
    // The preferences said false, so signing out has set the chat back to visible.
    QVERIFY(listener.state.chat()->liveChatVisible());
    QCOMPARE(session->favoriteIds(), QList<qint64>{4});
    QCOMPARE(count(*m_server, "POST", QStringLiteral("/api/listener/logout")), 0);
}

// Signing out by choice, unlike an expired session, is reported to the service.
void TestListenerSession::signOutTellsTheServiceAndKeepsLocalData()
{
    m_server->setHandler([](const RecordedRequest& request) {
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200, json(accountAnswer({6}, {{QStringLiteral("liveChatVisible"), false}})));
        return ScriptedResponse::json(200, "{}");
    });
    Listener listener(*m_server, {});
    listener.signIn();
    QVERIFY(!listener.state.chat()->liveChatVisible());
    waitForQml(listener.session()->signOutListener(true));
    QCOMPARE(count(*m_server, "POST", QStringLiteral("/api/listener/logout")), 1);
    const auto logout = std::find_if(m_server->requests().cbegin(), m_server->requests().cend(),
        [](const RecordedRequest& r) { return r.path() == QStringLiteral("/api/listener/logout"); });
    // The request still carries the token, so it has to be put together before the token is
    // forgotten.
    QCOMPARE(logout->header("Authorization"), "Bearer " + token.toUtf8());
    QVERIFY(!listener.session()->isSignedIn());
    QCOMPARE(listener.session()->listenerId(), std::nullopt);
    QCOMPARE(listener.prefs.getInt(PrefKeys::listenerId), std::nullopt);
    QVERIFY(listener.credentials.entries.isEmpty());
    // Favourite 6 came from the account and stays on the device after the sign-out.
    QCOMPARE(listener.session()->favoriteIds(), QList<qint64>{6});
    QVERIFY(listener.state.chat()->liveChatVisible());
}

// Every request gets a 404, yet the catalog has stations from the start. Nobody is signed in, so
// the clicks change only the local list.
void TestListenerSession::favoritesListOnlyKnownStations()
{
    m_server->setHandler([](const RecordedRequest&) { return ScriptedResponse::json(404, "{}"); });
    Listener listener(*m_server, {});
    const QList<Station>& seed = listener.state.catalog()->stations();
    QVERIFY(seed.size() > 2);
    listener.toggle(seed.at(1).id());
    // This id is in no catalog entry. It stays in the list of ids in the order clicked, but
    // favorites() leaves it out because it has no station to show.
    listener.toggle(987654);
    listener.toggle(seed.at(0).id());
    QCOMPARE(listener.session()->favoriteIds(), (QList<qint64>{seed.at(1).id(), 987654, seed.at(0).id()}));
    const QList<Station> known = listener.session()->favorites();
    QCOMPARE(known.size(), 2);
    // The known stations come in the order they were clicked, second before first, and not in
    // catalog order.
    QCOMPARE(known.at(0).id(), seed.at(1).id());
    QCOMPARE(known.at(1).id(), seed.at(0).id());
}

QTEST_GUILESS_MAIN(TestListenerSession)
#include "tst_listener_session.moc"
