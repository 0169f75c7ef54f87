/*
 * Builds the parts of the application state, joins them with signals and handlers, and runs
 * start-up and shutdown around them. The constructor does the wiring. init() then opens the
 * preferences, loads the parts one after another and leaves the catalogue refresh to
 * finishInitInBackground(), which it does not wait for. The coroutines here hold a QPointer to the
 * state and, before touching it again after a co_await, check that it still exists. dispose()
 * stops the timers before it lets go of the player. snapshot() reads the Qt properties, so a new
 * property of an exposed part appears in it without a change here.
 */
#include "state/app_state.h"

#include "build_config.h"
#include "models/service_origin.h"
#include "services/api/api_client.h"
#include "services/desktop/login_startup.h"
#include "services/media_session/media_session_bridge.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/session/pref_keys.h"
#include "util/log_categories.h"

#include <QAbstractItemModel>
#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonValue>
#include <QMetaProperty>
#include <QPointer>

// Members are built in the order the class declares them, whatever the order of this list. Each
// part that takes a pointer to another gets one declared above it, so the pointer already leads to
// a built object.
AppState::AppState(
    ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, StationPlayer* player, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_prefs(prefs)
    , m_player(player)
    , m_timers(this)
    , m_catalogStore(prefs)
    , m_catalogApi(api)
    , m_settings(prefs)
    , m_sound(prefs, player)
    , m_catalog(&m_catalogApi, &m_catalogStore, &m_settings, player)
    , m_passport(api, prefs)
    , m_session(api, prefs, credentials, &m_settings, &m_catalog, &m_timers)
    , m_schedule(prefs, &m_catalog, &m_session, &m_timers)
    , m_playback(player, prefs, &m_catalogApi, &m_catalog, &m_session, &m_schedule, &m_timers)
    , m_chat(api, prefs, &m_session, &m_playback, &m_timers)
    , m_nowPlaying(&m_catalogApi, &m_playback, &m_timers)
    , m_sleepTimer(&m_playback, &m_nowPlaying, &m_timers)
    , m_timeshift(player, prefs)
    , m_recording(player, &m_playback, prefs, &m_settings, &m_timers)
    , m_scheduledRecordings(prefs, &m_playback, &m_recording, player)
    , m_updates(prefs, &m_catalog)
    , m_desktop(LoginStartup::forThisPlatform(), &m_catalog)
    , m_tray(&m_playback, &m_nowPlaying, &m_catalog, &m_settings, prefs)
    , m_titleNotifications(&m_playback, &m_nowPlaying, prefs)
    , m_cloudSettings(&m_schedule, &m_settings, &m_playback, &m_chat)
    , m_ownStations(prefs, &m_settings)
    , m_playlists(&m_catalog, &m_session, &m_ownStations, &m_settings)
    , m_announcer(&m_playback, &m_nowPlaying, &m_settings)
    , m_directoryApi(DirectoryServers::fromConfiguration())
    , m_directory(&m_directoryApi, prefs, &m_playback)
    , m_songs(&m_playback, &m_nowPlaying, &m_catalog, prefs)
{
    // The cloud settings draw on the schedule, playback and chat, which are built after the
    // session, so the session gets them here and not through its constructor.
    m_session.setCloudSettings(&m_cloudSettings);
    m_session.setPassport(&m_passport);
    connect(&m_session, &ListenerSession::accountChanged, this,
        [this] { m_passport.setListenerName(m_session.listenerName()); });
    // Every station played leaves a stamp, and every listening minute adds to it.
    connect(&m_playback, &PlaybackState::stationStarted, this,
        [this](const Station& station) { m_passport.recordPassportStamp(station, 0); });
    connect(&m_playback, &PlaybackState::listened, this,
        [this](const Station& station, int seconds) { m_passport.recordPassportStamp(station, seconds); });
    // Each change that the account's cloud settings carry is pushed, a second after the last one.
    const auto push = [this] { m_session.queueSettingsPush(); };
    connect(&m_schedule, &ScheduleState::cloudSettingsEdited, this, push);
    connect(&m_settings, &SettingsState::cloudSettingsEdited, this, push);
    connect(&m_playback, &PlaybackState::cloudSettingsEdited, this, push);
    connect(&m_chat, &ChatState::cloudSettingsEdited, this, push);
    connect(&m_session, &ListenerSession::signedOut, &m_chat, &ChatState::showForSignedOut);
    // The schedule is built before playback and the scheduled recordings and has no pointer to
    // either. It reaches them through these two handlers and gets back what the called method
    // returns.
    m_schedule.setPlayHandler([this](Station station) { return m_playback.playStation(std::move(station)); });
    m_schedule.setRecordHandler([this](ScheduleItem item, Station station, QDateTime dueAt) {
        return m_scheduledRecordings.record(std::move(item), std::move(station), std::move(dueAt));
    });
    connect(&m_schedule, &ScheduleState::ticked, &m_scheduledRecordings, &ScheduledRecordingState::noteRunning);
    // For the same reason the catalogue goes through a handler: the session and the schedule,
    // which take the merged ids, are built after it.
    m_catalog.setIdMergeHandler([this](QHash<qint64, qint64> merges) { return applyIdMerges(std::move(merges)); });
    // Slots of one signal run in the order they were connected, so the passport stamp above is
    // recorded before the metadata and the programme are brought up to date.
    connect(&m_playback, &PlaybackState::stationStarted, this, [this](const Station& station) {
        m_nowPlaying.syncMediaSessionMetadata();
        m_nowPlaying.loadCurrentProgram(station.id());
    });
    connect(&m_playback, &PlaybackState::playerStateChanged, &m_nowPlaying, &NowPlayingState::syncPoll);
    // Every change of the player pings, metadata included, as the service's presence expects.
    if (player)
        connect(player, &StationPlayer::changed, &m_chat, &ChatState::syncPresenceTimer);
}

AppState::~AppState() = default;

// Defined here and not in the class, because turning the QPointer into a plain pointer needs the
// full StationPlayer type, which the header only declares. The result is null once the player has
// been destroyed.
StationPlayer* AppState::player() const
{
    return m_player;
}

// Sets all the periods together. A timing in which only listenMs was changed to 50 also puts the
// presence period back to its default of 20000.
void AppState::setPlaybackTiming(PlaybackTiming timing)
{
    m_playback.setListenPeriod(timing.listenMs);
    m_nowPlaying.setPollPeriod(timing.nowPlayingMs);
    m_chat.setPresencePeriod(timing.presenceMs);
    m_recording.setRefreshPeriod(timing.recordingUiMs);
    m_recording.setSplitWindow(std::chrono::milliseconds(timing.recordingSplitWindowMs));
}

void AppState::setMediaSession(MediaSessionBridge* bridge)
{
    // The old binding was made with the old bridge, so it goes before the new bridge is stored.
    // With a null bridge nothing replaces it.
    m_mediaSessionBinding.reset();
    m_mediaSession = bridge;
    m_nowPlaying.setMediaSession(bridge);
    if (bridge) {
        m_mediaSessionBinding
            = std::make_unique<MediaSessionBinding>(bridge, &m_playback, &m_catalog, &m_session, &m_tray);
        // A station may already be playing, so the new bridge gets the current metadata now and
        // not only at the next start of a station.
        m_nowPlaying.syncMediaSessionMetadata();
    }
}

QCoro::Task<void> AppState::init(Progress progress)
{
    QPointer<AppState> self(this);
    // Holds `progress` by reference. That is valid across every co_await, since the parameter was
    // passed by value and lives in the coroutine's own frame.
    const auto report = [&progress](double fraction, const QString& label) {
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0), label);
    };

    report(0.08, QStringLiteral("Impostazioni…"));
    // Must come first: the parts loaded below were built on this store.
    co_await m_prefs->open();
    if (!self)
        co_return;

    // Origin and key are build settings; whatever an older version stored is dropped.
    m_api->setBaseUrl(ServiceOrigin::current());
    m_api->setApiKey(QString::fromUtf8(BuildConfig::apiKey));
    m_prefs->remove(PrefKeys::obsoleteApiBase);
    co_await m_prefs->remove(PrefKeys::obsoleteApiKey);
    if (!self)
        co_return;

    // The settings load ahead of the other parts, several of which were given a pointer to them.
    m_settings.load();
    // Its choices are read at once; the engine takes them up once its core exists, which start-up
    // does not wait for.
    m_sound.setMetered(true);
    m_sound.load();
    m_ownStations.load();
    m_directory.load();
    m_playback.load();
    m_timeshift.load();
    m_passport.load();
    co_await m_session.load();
    if (!self)
        co_return;
    co_await m_schedule.load();
    if (!self)
        co_return;
    co_await m_chat.load();
    if (!self)
        co_return;
    m_updates.load();

    report(0.28, QStringLiteral("Avvio…"));

    m_desktop.load();
    m_tray.load();
    m_titleNotifications.load();
    m_recording.load();
    // Needs the schedule loaded above, whose items, enabled flag and clock are passed in.
    co_await m_scheduledRecordings.load(m_schedule.schedule(), m_schedule.scheduleEnabled(), m_schedule.now());
    if (!self)
        co_return;
    co_await m_songs.load();
    if (!self)
        co_return;
    // Ticking waits until the scheduled recordings are loaded, because a tick reaches them through
    // noteRunning() and a due recording through the record handler.
    m_schedule.startTicking();

    report(0.48, QStringLiteral("Catalogo…"));
    co_await m_catalog.loadLocalCatalog();
    if (!self)
        co_return;

    // From now on a new language also renews the station of the day.
    connect(&m_settings, &SettingsState::localeChanged, &m_catalog, &CatalogState::onLocaleChanged);
    report(0.72, QStringLiteral("Pronto"));
    // Not awaited on purpose: init() completes with the local catalogue while the refresh goes on.
    // A QCoro task starts at once and keeps running after its handle is dropped.
    finishInitInBackground();
}

// No caller awaits this task, so a standard exception is caught and logged here. A throw in one
// step skips all the steps after it, including the update check and the launch count.
QCoro::Task<void> AppState::finishInitInBackground()
{
    QPointer<AppState> self(this);
    try {
        // True only when the local load left no stations; otherwise there is already a list to
        // show during the refresh.
        const bool showLoading = m_catalog.stations().isEmpty();
        co_await m_catalog.refresh(false, showLoading);
        if (!self)
            co_return;
        m_catalog.refreshStationOfTheDay();
        co_await m_session.hydrateListener();
        if (!self)
            co_return;
        co_await m_schedule.maybeAutoPlayOnLaunch();
        if (!self)
            co_return;
        // A timer due in the minute of start plays now, unless one already fired in this minute.
        co_await m_schedule.tickSchedule();
        if (!self)
            co_return;
        m_updates.startAutomaticCheck();
        // The flag is set before the call, so one state counts its launch once, whatever becomes
        // of the request.
        if (!m_launchTracked) {
            m_launchTracked = true;
            emit launchTrackedChanged();
            m_catalogApi.trackLaunch();
        }
    } catch (const std::exception& e) {
        qCDebug(lcState).noquote() << "finishInit failed: " << e.what() << "\n";
    }
}

// Both the session and the schedule need the whole map. The session gets a copy, and the original
// stays in this frame until the session is done and it can be moved to the schedule.
QCoro::Task<void> AppState::applyIdMerges(QHash<qint64, qint64> merges)
{
    QPointer<AppState> self(this);
    QHash<qint64, qint64> forSession = merges;
    co_await m_session.applyIdMerges(std::move(forSession));
    if (!self)
        co_return;
    co_await m_schedule.applyIdMerges(std::move(merges));
}

// The order matters: first no timer can fire any more, then the parts let go of the player, and
// the player itself is disposed last. A second call returns at once.
void AppState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_timers.stopAll();
    m_scheduledRecordings.dispose();
    m_playback.detach();
    if (m_player) {
        // Cuts every signal from the player to these two parts, so that changes it reports while
        // it is being disposed no longer reach them.
        disconnect(m_player, nullptr, &m_recording, nullptr);
        disconnect(m_player, nullptr, &m_chat, nullptr);
    }
    // The binding points to the bridge, so it goes before the bridge is disposed.
    m_mediaSessionBinding.reset();
    if (m_mediaSession)
        m_mediaSession->dispose();
    if (m_player)
        m_player->dispose();
}

namespace {

// The first matching case wins, from the most special to the plain value. A model with 300 rows
// becomes 300, and a list holding stations 7 and 12 becomes [7, 12], because each element goes
// through this function again.
QJsonValue snapshotValue(const QVariant& value)
{
    if (auto* model = qobject_cast<QAbstractItemModel*>(value.value<QObject*>()))
        return model->rowCount();
    if (value.metaType() == QMetaType::fromType<Station>())
        return value.value<Station>().id();
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QJsonArray list;
        for (const QVariant& element : value.toList())
            list.append(snapshotValue(element));
        return list;
    }
    // Other records (a timer) as objects of their properties.
    if (const QMetaObject* gadget = value.metaType().metaObject();
        gadget && !(value.metaType().flags() & QMetaType::PointerToQObject)) {
        QJsonObject fields;
        for (int i = gadget->propertyOffset(); i < gadget->propertyCount(); ++i) {
            const QMetaProperty property = gadget->property(i);
            fields.insert(
                QString::fromLatin1(property.name()), snapshotValue(property.readOnGadget(value.constData())));
        }
        return fields;
    }
    return QJsonValue::fromVariant(value);
}

// Writes straight into `out`, with no object per part. Inserting replaces, so a property name must
// be unique among the parts or the later one wins. Starting at propertyOffset() leaves out
// inherited properties such as objectName.
void addProperties(const QObject* object, QJsonObject& out)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        out.insert(QString::fromLatin1(property.name()), snapshotValue(property.read(object)));
    }
}

} // namespace

QJsonObject AppState::snapshot() const
{
    QJsonObject out;
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(this);
        // The constant properties are the parts, whose fields are merged into the result in place
        // of the part itself. A property that can change, such as launchTracked, goes in under its
        // own name.
        if (property.isConstant()) {
            if (const QObject* part = value.value<QObject*>())
                addProperties(part, out);
            continue;
        }
        out.insert(QString::fromLatin1(property.name()), snapshotValue(value));
    }
    return out;
}
