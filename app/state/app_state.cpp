#include "state/app_state.h"

#include "build_config.h"
#include "models/service_origin.h"
#include "services/api/api_client.h"
#include "services/credentials/credential_store.h"
#include "services/media_session/media_session_bridge.h"
#include "services/player/recording_paths.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/pref_keys.h"
#include "util/station_of_the_day.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QPointer>

#include <chrono>

Q_LOGGING_CATEGORY(lcState, "vellora.state")

namespace {

AppState* g_shared = nullptr;

template <typename T> QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariantList idList(const auto& ids)
{
    QVariantList list;
    for (qint64 id : ids)
        list.append(id);
    return list;
}

// Microseconds since the epoch in lower-case hexadecimal: unique enough per installation.
QString newPresenceSid()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count(), 16);
}

} // namespace

AppState::AppState(
    ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, StationPlayer* player, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_prefs(prefs)
    , m_credentials(credentials)
    , m_player(player)
    , m_timers(this)
    , m_catalogStore(prefs)
    , m_catalogApi(api)
{
    if (m_player)
        connect(m_player, &StationPlayer::changed, this, &AppState::onPlayerChanged);
}

AppState::~AppState()
{
    if (g_shared == this)
        g_shared = nullptr;
}

AppState* AppState::shared()
{
    return g_shared;
}

void AppState::setShared(AppState* state)
{
    g_shared = state;
}

AppState* AppState::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(g_shared, QQmlEngine::CppOwnership);
    return g_shared;
}

QCoro::Task<void> AppState::init(Progress progress)
{
    QPointer<AppState> self(this);
    const auto report = [&progress](double fraction, const QString& label) {
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0), label);
    };

    report(0.08, QStringLiteral("Impostazioni…"));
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

    m_locale = m_prefs->getString(PrefKeys::locale).value_or(QStringLiteral("it"));

    // The application never starts muted.
    m_volume = m_prefs->getDouble(PrefKeys::volume).value_or(0.8);
    if (m_volume <= 0)
        m_volume = 0.8;
    m_volumeBeforeMute = m_volume;

    m_favoriteIds.clear();
    for (const QString& id : m_prefs->getStringList(PrefKeys::favorites).value_or(QStringList()))
        m_favoriteIds.append(id.toLongLong());

    // Passport stamps are read here once the radio passport exists.

    co_await restoreListenerToken();
    if (!self)
        co_return;
    m_listenerId = m_prefs->getInt(PrefKeys::listenerId);
    m_listenerName = m_prefs->getString(PrefKeys::listenerName);
    m_listenerEmail = m_prefs->getString(PrefKeys::listenerEmail);

    // The stored timer schedule is decoded here once schedule items exist.

    m_scheduleEnabled = m_prefs->getBool(PrefKeys::scheduleEnabled).value_or(true);
    m_liveChatVisible = isListenerSignedIn() ? m_prefs->getBool(PrefKeys::liveChatVisible).value_or(true) : true;

    m_presenceSid = m_prefs->getString(PrefKeys::presenceSid).value_or(QString());
    if (m_presenceSid.isEmpty()) {
        m_presenceSid = newPresenceSid();
        co_await m_prefs->setString(PrefKeys::presenceSid, m_presenceSid);
        if (!self)
            co_return;
    }

    m_autoUpdateEnabled = m_prefs->getBool(PrefKeys::autoUpdateEnabled).value_or(true);
    m_autoPlayEnabled = m_prefs->getBool(PrefKeys::autoPlayEnabled).value_or(false);
    m_autoPlayStationId = m_prefs->getInt(PrefKeys::autoPlayStationId);
    m_autoPlayStationName = m_prefs->getString(PrefKeys::autoPlayStationName);

    m_watchStationIds.clear();
    for (const QString& text : m_prefs->getStringList(PrefKeys::watchStationIds).value_or(QStringList())) {
        const qint64 id = text.toLongLong(); // unparsable text reads as 0 and is dropped
        if (id > 0)
            m_watchStationIds.insert(id);
    }

    report(0.28, QStringLiteral("Avvio…"));

    // The start-with-login query and the updater join here with their services.

    const QString folder = m_prefs->getString(PrefKeys::recordingFolder).value_or(QString()).trimmed();
    m_recordingFolder = folder.isEmpty() ? RecordingPaths::defaultFolder() : folder;

    if (m_player)
        m_player->setVolume(m_volume);

    report(0.48, QStringLiteral("Catalogo…"));
    co_await loadLocalCatalog();
    if (!self)
        co_return;

    report(0.72, QStringLiteral("Pronto"));
    notifyListeners();
    finishInitInBackground();
}

QCoro::Task<void> AppState::restoreListenerToken()
{
    QPointer<AppState> self(this);
    std::optional<QString> token;
    const CredentialStore::ReadResult stored = co_await m_credentials->read(CredentialKeys::listenerToken);
    if (!self)
        co_return;
    if (stored.status == CredentialStore::Status::Ok)
        token = stored.value;

    // A token that an older version left in the preferences moves to the protected store, never back.
    if (const auto legacy = m_prefs->getString(PrefKeys::listenerToken)) {
        token = *legacy;
        const auto written = co_await m_credentials->write(CredentialKeys::listenerToken, *legacy);
        if (!self)
            co_return;
        if (written != CredentialStore::Status::Ok)
            qCWarning(lcState) << "no keyring answered; the session token is kept in memory for this run only";
        co_await m_prefs->remove(PrefKeys::listenerToken);
        if (!self)
            co_return;
    } else if (stored.status == CredentialStore::Status::Unavailable) {
        qCWarning(lcState) << "no keyring answered; the saved session cannot be restored";
    }
    m_api->setListenerToken(token);
}

QCoro::Task<void> AppState::finishInitInBackground()
{
    QPointer<AppState> self(this);
    try {
        const bool showLoading = stations().isEmpty();
        co_await refresh(false, showLoading);
        if (!self)
            co_return;
        refreshStationOfTheDay();
        // Session restore, auto-play, the forced schedule tick and the update check join here.
        if (!m_launchTracked) {
            m_launchTracked = true;
            m_catalogApi.trackLaunch();
        }
    } catch (const std::exception& e) {
        qCDebug(lcState).noquote() << "finishInit failed: " << e.what() << "\n";
    }
}

QCoro::Task<void> AppState::setLocale(QString code)
{
    QPointer<AppState> self(this);
    m_locale = code;
    co_await m_prefs->setString(PrefKeys::locale, code);
    if (!self)
        co_return;
    m_stationOfTheDay = StationOfTheDayPicker::pick(stations(), m_locale);
    notifyListeners();
    refreshStationOfTheDay();
}

void AppState::setLocaleFromView(const QString& code)
{
    setLocale(code);
}

void AppState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_timers.stopAll();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    if (m_mediaSession)
        m_mediaSession->dispose();
    if (m_player)
        m_player->dispose();
    disconnect(this, &AppState::changed, nullptr, nullptr);
}

bool AppState::isListenerSignedIn() const
{
    return m_api->hasListenerToken();
}

QJsonObject AppState::snapshot() const
{
    QJsonObject out;
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(this);
        QJsonValue json;
        if (auto* model = qobject_cast<QAbstractItemModel*>(value.value<QObject*>()))
            json = model->rowCount();
        else if (value.metaType() == QMetaType::fromType<Station>())
            json = value.value<Station>().id();
        else
            json = QJsonValue::fromVariant(value);
        out.insert(QString::fromLatin1(property.name()), json);
    }
    return out;
}

QVariant AppState::genreFilterValue() const
{
    return orNull(m_genreFilter);
}
QVariant AppState::countryFilterValue() const
{
    return orNull(m_countryFilter);
}
QVariant AppState::errorValue() const
{
    return orNull(m_error);
}
QVariant AppState::catalogSyncedAtValue() const
{
    return orNull(m_catalogSyncedAt);
}
QVariant AppState::catalogRevisionValue() const
{
    return orNull(m_catalogRevision);
}
QVariant AppState::playbackErrorValue() const
{
    return orNull(m_playbackError);
}
QVariantList AppState::watchStationIdList() const
{
    return idList(m_watchStationIds);
}
QVariant AppState::currentProgramStationIdValue() const
{
    return orNull(m_currentProgramStationId);
}
QVariantList AppState::favoriteIdList() const
{
    return idList(m_favoriteIds);
}
QVariant AppState::listenerIdValue() const
{
    return orNull(m_listenerId);
}
QVariant AppState::listenerNameValue() const
{
    return orNull(m_listenerName);
}
QVariant AppState::listenerEmailValue() const
{
    return orNull(m_listenerEmail);
}
QVariant AppState::listenerErrorValue() const
{
    return orNull(m_listenerError);
}
QVariant AppState::listenerNoticeValue() const
{
    return orNull(m_listenerNotice);
}
QVariant AppState::localChatStationIdValue() const
{
    return orNull(m_localChatStationId);
}
QVariant AppState::lastScheduleFireKeyValue() const
{
    return orNull(m_lastScheduleFireKey);
}
QVariant AppState::autoPlayStationIdValue() const
{
    return orNull(m_autoPlayStationId);
}
QVariant AppState::autoPlayStationNameValue() const
{
    return orNull(m_autoPlayStationName);
}
QVariant AppState::updateMessageValue() const
{
    return orNull(m_updateMessage);
}
QVariant AppState::pendingUpdateValue() const
{
    return orNull(m_pendingUpdate);
}
QVariant AppState::recordingMessageValue() const
{
    return orNull(m_recordingMessage);
}
