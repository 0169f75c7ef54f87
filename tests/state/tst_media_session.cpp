#include "services/media_session/mpris_bridge.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QtTest>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The dev service reports no now-playing answer for this station, so its stream's own title is the track.
constexpr qint64 stationWithoutAnswer = 18;

// A map nested in a variant arrives from the bus as a QDBusArgument that is not yet unpacked, and
// toMap would return an empty map for it. Values that already are maps take the second way.
QVariantMap asMap(const QVariant& value)
{
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

} // namespace

// The MPRIS bridge on a private session bus, seen by another connection as a shell's media controls see it.
class TestMediaSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theSessionIsOnTheBusWithWhatPlays();
    void metadataFollowsTheStreamTitle();
    void playPauseTogglesPlayback();
    void pausedOrStoppedStationComesBack_data();
    void pausedOrStoppedStationComesBack();
    void volumeAndNextActOnPlayback();
    void previousGoesBackThroughTheFavourites();
    void withoutFavouritesThereIsNothingToSkipTo();
    void raiseAndQuitActAsTheTrayDoes();
    void aSecondBridgeCannotTakeTheName();

public slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QVariant property(const QString& interface, const QString& name);
    void call(const QString& method, const QString& interface = playerInterface);
    void startWith(const QStringList& favorites);

    std::unique_ptr<DevServiceProcess> m_service;
    std::unique_ptr<StateFixture> m_fixture;
    std::unique_ptr<MprisBridge> m_bridge;
    // QDBusConnection has no default constructor, so the member starts as a placeholder until
    // initTestCase assigns the real connection.
    QDBusConnection m_client{QString()};
    // The changed properties of the player interface in order of arrival, one map for each signal,
    // emptied by init.
    QList<QVariantMap> m_changes;
};

void TestMediaSession::initTestCase()
{
    // The period of 1 makes the stream titles change quickly enough for
    // metadataFollowsTheStreamTitle to see several of them within its time limit.
    m_service = std::make_unique<DevServiceProcess>(QStringList{QStringLiteral("--title-period"), QStringLiteral("1")});
    QVERIFY(m_service->waitForPort());
    // The state takes its service from the environment when it starts.
    qputenv("VELLORA_SERVICE_ORIGIN", m_service->origin().toUtf8());
    // A named connection of its own, separate from the default one, so its calls go through the
    // bus as those of another program would.
    m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    QVERIFY2(m_client.isConnected(), "the test needs a private session bus");
    // Subscribed by service name before any bridge exists. Qt follows the owner of the name, so
    // this one subscription also serves the new bridge of each later test.
    QVERIFY(m_client.connect(MprisBridge::serviceName, MprisBridge::objectPath, propertiesInterface,
        QStringLiteral("PropertiesChanged"), this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
}

void TestMediaSession::init()
{
    startWith({QStringLiteral("4"), QStringLiteral("5")});
}

void TestMediaSession::startWith(const QStringList& favorites)
{
    m_fixture.reset();
    m_bridge.reset();
    StateFixture::Stored stored;
    if (!favorites.isEmpty())
        stored.append({PrefKeys::favorites, favorites});
    m_fixture = std::make_unique<StateFixture>(m_service->origin(), AppState::PlaybackTiming(), stored);
    m_bridge = MprisBridge::create();
    QVERIFY(m_bridge);
    m_fixture->state.setMediaSession(m_bridge.get());
    m_changes.clear();
}

void TestMediaSession::cleanup()
{
    // The state holds a plain pointer to the bridge, so the fixture has to go first. The default
    // order of destruction, last member first, would be the wrong way round.
    m_fixture.reset();
    m_bridge.reset();
}

void TestMediaSession::onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface == playerInterface)
        m_changes.append(changed);
}

// Reads through the bus and not from the bridge object, so it sees what a shell would see. An
// error reply or a timeout gives an invalid QVariant, which converts to an empty string or zero
// and lets the caller's comparison fail.
QVariant TestMediaSession::property(const QString& interface, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        MprisBridge::serviceName, MprisBridge::objectPath, propertiesInterface, QStringLiteral("Get"));
    get << interface << name;
    // The bridge answers on this thread: wait without blocking it.
    QDBusPendingReply<QDBusVariant> reply = m_client.asyncCall(get);
    // On a timeout the macro executes a plain return, which is not allowed in a function that
    // returns a QVariant. The lambda gives it a void function to leave.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reply.isFinished(), 5000); }();
    return reply.isValid() ? reply.value().variant() : QVariant();
}

void TestMediaSession::call(const QString& method, const QString& interface)
{
    QDBusPendingCall pending = m_client.asyncCall(
        QDBusMessage::createMethodCall(MprisBridge::serviceName, MprisBridge::objectPath, interface, method));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000); }();
    QVERIFY2(!pending.isError(), qPrintable(pending.error().message()));
}

void TestMediaSession::theSessionIsOnTheBusWithWhatPlays()
{
    QCOMPARE(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(), "Vellora");
    QCOMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Stopped");

    m_fixture->play(4);
    QVERIFY(m_fixture->state.playback()->isPlaying());
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Playing");
    const QVariantMap metadata = asMap(property(playerInterface, QStringLiteral("Metadata")));
    QVERIFY(!metadata.value(QStringLiteral("xesam:title")).toString().isEmpty());
    QVERIFY(!metadata.value(QStringLiteral("xesam:artist")).toStringList().isEmpty());
    QCOMPARE(metadata.value(QStringLiteral("xesam:album")).toString(), m_fixture->station(4).name());
    QVERIFY(metadata.value(QStringLiteral("mpris:artUrl")).toString().startsWith(m_service->origin()));
}

void TestMediaSession::metadataFollowsTheStreamTitle()
{
    m_fixture->play(stationWithoutAnswer);
    QVERIFY(m_fixture->state.playback()->isPlaying());
    // Evaluated again at each round of the wait below, over all signals so far. Metadata can be
    // announced more than once with the same title, so duplicates are removed and only distinct
    // titles count.
    const auto announcedTitles = [this] {
        QStringList titles;
        for (const QVariantMap& change : std::as_const(m_changes)) {
            if (change.contains(QStringLiteral("Metadata")))
                titles.append(
                    asMap(change.value(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")).toString());
        }
        titles.removeDuplicates();
        return titles;
    };
    // The station's name first, then each title the stream sends.
    QTRY_VERIFY_WITH_TIMEOUT(announcedTitles().size() >= 3, 15000);
    const QString streamTitle = m_fixture->state.playback()->mediaTitle().value_or(QString());
    QVERIFY(!streamTitle.isEmpty());
    // Both sides are read anew on each try. The title keeps changing, so a value saved earlier,
    // such as streamTitle, could be out of date before the bus answers.
    QTRY_COMPARE(
        asMap(property(playerInterface, QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")).toString(),
        m_fixture->state.playback()->mediaTitle().value_or(QString()));
}

void TestMediaSession::playPauseTogglesPlayback()
{
    PlaybackState* playback = m_fixture->state.playback();
    m_fixture->play(4);
    QVERIFY(playback->isPlaying());

    // The media keys' play/pause holds the station: the shell shows it paused, not gone.
    call(QStringLiteral("PlayPause"));
    QTRY_VERIFY_WITH_TIMEOUT(!playback->isPlaying(), 10000);
    QVERIFY(playback->currentStation());
    QCOMPARE(playback->currentStation()->id(), 4);
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Paused");

    call(QStringLiteral("PlayPause"));
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying(), 10000);
    QCOMPARE(playback->currentStation()->id(), 4);
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Playing");

    // Pause twice stays paused; Play while playing changes nothing.
    call(QStringLiteral("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(!playback->isPlaying(), 10000);
    call(QStringLiteral("Pause"));
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Paused");
    call(QStringLiteral("Play"));
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying(), 10000);
    call(QStringLiteral("Play"));
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Playing");
    QCOMPARE(playback->currentStation()->id(), 4);

    call(QStringLiteral("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!playback->currentStation(), 10000);
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Stopped");
}

void TestMediaSession::pausedOrStoppedStationComesBack_data()
{
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<QString>("halt");
    QTest::addColumn<QString>("resume");
    // Station 18 is no favourite: playing a favourite instead would be the wrong station.
    const QStringList none;
    const QStringList some{QStringLiteral("4"), QStringLiteral("5")};
    QTest::newRow("pause, play") << none << "Pause"
                                 << "Play";
    QTest::newRow("play/pause twice") << none << "PlayPause"
                                      << "PlayPause";
    QTest::newRow("stop, play, no favourites") << none << "Stop"
                                               << "Play";
    QTest::newRow("stop, play/pause, no favourites") << none << "Stop"
                                                     << "PlayPause";
    QTest::newRow("stop, play, with favourites") << some << "Stop"
                                                 << "Play";
}

void TestMediaSession::pausedOrStoppedStationComesBack()
{
    QFETCH(QStringList, favorites);
    QFETCH(QString, halt);
    QFETCH(QString, resume);
    startWith(favorites);
    PlaybackState* playback = m_fixture->state.playback();
    m_fixture->play(stationWithoutAnswer);
    QVERIFY(playback->isPlaying());

    call(halt);
    QTRY_VERIFY_WITH_TIMEOUT(!playback->isPlaying(), 10000);
    call(resume);
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying(), 10000);
    QCOMPARE(playback->currentStation()->id(), stationWithoutAnswer);
    QTRY_COMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Playing");
}

void TestMediaSession::volumeAndNextActOnPlayback()
{
    PlaybackState* playback = m_fixture->state.playback();
    QDBusMessage set = QDBusMessage::createMethodCall(
        MprisBridge::serviceName, MprisBridge::objectPath, propertiesInterface, QStringLiteral("Set"));
    // Set expects its value wrapped in a variant, so the number goes in a QDBusVariant; a bare
    // double would give the message the wrong signature.
    set << playerInterface << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(0.25));
    QDBusPendingCall pending = m_client.asyncCall(set);
    QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000);
    QTRY_COMPARE(playback->volume(), 0.25);
    QTRY_COMPARE(property(playerInterface, QStringLiteral("Volume")).toDouble(), 0.25);

    // Next moves through the favourites, 4 then 5, and round.
    m_fixture->play(4);
    call(QStringLiteral("Next"));
    // isPlaying is tested first so that currentStation is not dereferenced while the change of
    // station is under way.
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying() && playback->currentStation()->id() == 5, 10000);
    call(QStringLiteral("Next"));
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying() && playback->currentStation()->id() == 4, 10000);
}

void TestMediaSession::previousGoesBackThroughTheFavourites()
{
    PlaybackState* playback = m_fixture->state.playback();
    QCOMPARE(property(playerInterface, QStringLiteral("CanGoPrevious")).toBool(), true);
    QCOMPARE(property(playerInterface, QStringLiteral("CanGoNext")).toBool(), true);

    // From a station outside the favourites, previous starts at the last one; then 4, and round.
    m_fixture->play(stationWithoutAnswer);
    call(QStringLiteral("Previous"));
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying() && playback->currentStation()->id() == 5, 10000);
    call(QStringLiteral("Previous"));
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying() && playback->currentStation()->id() == 4, 10000);
    call(QStringLiteral("Previous"));
    QTRY_VERIFY_WITH_TIMEOUT(playback->isPlaying() && playback->currentStation()->id() == 5, 10000);
}

void TestMediaSession::withoutFavouritesThereIsNothingToSkipTo()
{
    PlaybackState* playback = m_fixture->state.playback();
    m_fixture->play(stationWithoutAnswer);
    ListenerSession* session = m_fixture->state.session();
    for (const qint64 id : {4, 5})
        session->toggleFavorite(m_fixture->station(id));
    QTRY_VERIFY(session->favoriteIds().isEmpty());
    QTRY_COMPARE(property(playerInterface, QStringLiteral("CanGoNext")).toBool(), false);
    QCOMPARE(property(playerInterface, QStringLiteral("CanGoPrevious")).toBool(), false);
    const bool announced = std::any_of(m_changes.cbegin(), m_changes.cend(),
        [](const QVariantMap& change) { return change.value(QStringLiteral("CanGoNext"), true).toBool() == false; });
    QVERIFY(announced);

    call(QStringLiteral("Next"));
    call(QStringLiteral("Previous"));
    // Answered calls ran on this thread already: the station is still the one that played.
    QVERIFY(playback->isPlaying());
    QCOMPARE(playback->currentStation()->id(), stationWithoutAnswer);

    session->toggleFavorite(m_fixture->station(5));
    QTRY_COMPARE(property(playerInterface, QStringLiteral("CanGoNext")).toBool(), true);
}

void TestMediaSession::raiseAndQuitActAsTheTrayDoes()
{
    const QString root = QStringLiteral("org.mpris.MediaPlayer2");
    QCOMPARE(property(root, QStringLiteral("CanRaise")).toBool(), true);
    QCOMPARE(property(root, QStringLiteral("CanQuit")).toBool(), true);
    TrayState* tray = m_fixture->state.tray();
    QSignalSpy shown(tray, &TrayState::showWindowRequested);
    QSignalSpy quit(tray, &TrayState::quitRequested);

    call(QStringLiteral("Raise"), root);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(quit.size(), 0);
    call(QStringLiteral("Quit"), root);
    QCOMPARE(quit.size(), 1);
    QCOMPARE(shown.size(), 1);
}

void TestMediaSession::aSecondBridgeCannotTakeTheName()
{
    // The second bridge gets a connection of its own, so it competes for the name as another
    // program would. It must give up and return null instead of replacing the first.
    QVERIFY(!MprisBridge::create(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"))));
    // The first one still answers.
    QCOMPARE(property(playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Stopped");
}

QTEST_GUILESS_MAIN(TestMediaSession)
#include "tst_media_session.moc"
