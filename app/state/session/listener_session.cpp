/*
 * Runs the listener's session as coroutines over the service API, the preferences and the
 * credential store. load() restores the local state, hydrateListener() checks it against the
 * service, and a successful sign-in ends in applyListener(), which takes over the account's
 * answer. Whether somebody is signed in depends on the token held by the API client alone, so the
 * token is set or cleared before persistListener() runs. Local edits go out through
 * queueSettingsPush(), which stays quiet while cloud settings are being applied. Where a coroutine
 * touches members after a wait, a QPointer tells whether the session still exists.
 */
#include "state/session/listener_session.h"

#include "models/catalog/station_ids.h"
#include "util/log_categories.h"

#include "l10n/l10n.h"
#include "services/api/api_client.h"
#include "services/credentials/credential_store.h"
#include "services/prefs/preference_store.h"
#include "state/catalog/catalog_rules.h"
#include "state/catalog/catalog_state.h"
#include "state/passport_state.h"
#include "state/session/cloud_settings_parts.h"
#include "state/session/pref_keys.h"
#include "state/session/settings_state.h"
#include "state/state_timers.h"
#include "state/state_values.h"

#include <QCoroFuture>
#include <QPointer>

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

using StateValues::orNull;

namespace {

// One name for both sides: queueSettingsPush() starts this timer and signOut() stops it.
const QString settingsPushTimer = QStringLiteral("settingsPush");
const QString unconfirmedEmailCode = QStringLiteral("VL-A11");

// An id of 0 or below counts as no id: 42 stays 42, 0 becomes nullopt.
std::optional<qint64> knownId(qint64 id)
{
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<QString> knownText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A failure that is not the account's own carries no ListenerApiException and so does not count as
// a 401, whatever caused it.
bool isUnauthorized(const ApiError& error)
{
    const ListenerApiException* failure = error.listenerFailure();
    return failure && failure->httpStatus == 401;
}

} // namespace

// m_listenerApi is built over the same client that keeps the token. m_cloud and m_passport stay
// null until their setters are called, which is why each use tests them first.
ListenerSession::ListenerSession(ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials,
    SettingsState* settings, CatalogState* catalog, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_listenerApi(api)
    , m_prefs(prefs)
    , m_credentials(credentials)
    , m_settings(settings)
    , m_catalog(catalog)
    , m_timers(timers)
{
}

QCoro::Task<void> ListenerSession::load()
{
    QPointer<ListenerSession> self(this);
    m_favoriteIds.clear();
    // The ids are stored as decimal text; an entry that is not a number reads as 0 here.
    for (const QString& id : m_prefs->getStringList(PrefKeys::favorites).value_or(QStringList()))
        m_favoriteIds.append(id.toLongLong());
    m_favoriteIds = StationIds::serviceOnly(m_favoriteIds);
    // Announced before the token is read, so the favourites do not wait for the credential store.
    emit favoritesChanged();

    co_await restoreToken();
    if (!self)
        co_return;
    m_listenerId = m_prefs->getInt(PrefKeys::listenerId);
    m_listenerName = m_prefs->getString(PrefKeys::listenerName);
    m_listenerEmail = m_prefs->getString(PrefKeys::listenerEmail);
    emit accountChanged();
}

QCoro::Task<void> ListenerSession::restoreToken()
{
    QPointer<ListenerSession> self(this);
    std::optional<QString> token;
    const CredentialStore::ReadResult stored = co_await m_credentials->read(CredentialKeys::listenerToken);
    if (!self)
        co_return;
    if (stored.status == CredentialStore::Status::Ok)
        token = stored.value;

    // A token that an older version left in the preferences moves to the protected store, never back.
    if (const auto legacy = m_prefs->getString(PrefKeys::listenerToken)) {
        // A token found in the preferences wins over one that the credential store returned.
        token = *legacy;
        const auto written = co_await m_credentials->write(CredentialKeys::listenerToken, *legacy);
        if (!self)
            co_return;
        if (written != CredentialStore::Status::Ok)
            qCWarning(lcState) << "no keyring answered; the session token is kept in memory for this run only";
        // Erased only after the write was tried, so a run that ends in between finds the token
        // again and repeats the move. A failed write does not keep the copy either.
        co_await m_prefs->erase(PrefKeys::listenerToken);
        if (!self)
            co_return;
    } else if (stored.status == CredentialStore::Status::Unavailable) {
        qCWarning(lcState) << "no keyring answered; the saved session cannot be restored";
    }
    // With a token from neither source this passes nullopt, and the session starts signed out.
    m_api->setListenerToken(token);
}

bool ListenerSession::isSignedIn() const
{
    return m_api->hasListenerToken();
}

// Drops the previous report, so a new operation does not show an old error or notice while it
// runs. Each operation that begins here finishes with endRequest(), unless the session was
// destroyed meanwhile.
void ListenerSession::beginRequest()
{
    m_listenerBusy = true;
    m_listenerError.reset();
    m_listenerNotice.reset();
    emit activityChanged();
}

void ListenerSession::endRequest()
{
    m_listenerBusy = false;
    emit activityChanged();
}

// The text is made in the locale of this moment and handed out finished, so a later change of
// language does not translate a message already kept.
QString ListenerSession::listenerMessage(const QString& code) const
{
    return L10n(m_settings->locale()).listenerMsg(code);
}

QString ListenerSession::listenerErrorText(const ApiError& error) const
{
    // Anything but the account's own failures reads as "the account operation failed", with the cause.
    const ListenerApiException failure = error.listenerFailure()
        ? *error.listenerFailure()
        : ListenerApiException(QStringLiteral("VL-A04"), 0, ListenerFailureKind::Server, error.toString());
    // The status 0 given to a wrapped failure means that there was no HTTP status, so the message
    // gets nullopt; a 503 passes as 503.
    const std::optional<int> status
        = failure.httpStatus >= 1 ? std::optional<int>(int(failure.httpStatus)) : std::nullopt;
    return L10n(m_settings->locale()).listenerMsg(failure.code, status, failure.detail);
}

QCoro::QmlTask ListenerSession::signInListener(const QString& email, const QString& password)
{
    return signIn(email, password);
}

// Takes its strings by value, because the coroutine goes on after the references given to
// signInListener() may have ended.
QCoro::Task<void> ListenerSession::signIn(QString email, QString password)
{
    QPointer<ListenerSession> self(this);
    beginRequest();
    ListenerApi::Login login{
        std::move(email), std::move(password), StationIds::serviceOnly(m_favoriteIds), snapshotSettings()};
    ApiResult<ListenerAccount> answer = co_await m_listenerApi.loginListener(std::move(login));
    if (!self)
        co_return;
    if (answer) {
        co_await applyListener(std::move(answer).value());
        if (!self)
            co_return;
    } else if (const ListenerApiException* failure = answer.error().listenerFailure();
               failure && failure->requiresEmailConfirmation) {
        // The failure is reached through a const pointer, so a copy gets the code for an
        // unconfirmed address; its other fields stay.
        ListenerApiException unconfirmed = *failure;
        unconfirmed.code = unconfirmedEmailCode;
        m_listenerError = listenerErrorText(ApiError::listener(std::move(unconfirmed)));
    } else {
        m_listenerError = listenerErrorText(answer.error());
    }
    // Reached after success and failure alike; its signal also announces the error set above.
    endRequest();
}

QCoro::QmlTask ListenerSession::registerListener(const QString& email, const QString& name, const QString& password)
{
    return registerAccount(email, name, password);
}

QCoro::Task<void> ListenerSession::registerAccount(QString email, QString name, QString password)
{
    QPointer<ListenerSession> self(this);
    beginRequest();
    ListenerApi::Registration registration{std::move(email), std::move(name), std::move(password),
        StationIds::serviceOnly(m_favoriteIds), snapshotSettings()};
    ApiResult<ListenerAuthResult> answer = co_await m_listenerApi.registerListener(std::move(registration));
    if (!self)
        co_return;
    // Three outcomes: a failure, an account whose email must be confirmed first (a notice and
    // nothing applied), or an account usable at once, which is applied just as after a sign-in.
    if (!answer) {
        m_listenerError = listenerErrorText(answer.error());
    } else if (answer.value().requiresEmailConfirmation()) {
        m_listenerNotice = listenerMessage(answer.value().messageCode().value_or(QStringLiteral("VL-A10")));
    } else if (const std::optional<ListenerAccount>& account = answer.value().account()) {
        co_await applyListener(*account);
        if (!self)
            co_return;
    }
    endRequest();
}

// Id 0 and empty texts become nullopt, which also clears what an earlier account left in memory.
// Emits nothing: the callers announce accountChanged() themselves.
void ListenerSession::setAccountFacts(const ListenerAccount& account)
{
    m_listenerId = knownId(account.id());
    m_listenerName = knownText(account.name());
    m_listenerEmail = knownText(account.email());
}

QCoro::Task<void> ListenerSession::applyListener(ListenerAccount account)
{
    QPointer<ListenerSession> self(this);
    // An answer without a token leaves the client's current one in use.
    if (!account.token().isEmpty())
        m_api->setListenerToken(account.token());
    setAccountFacts(account);
    m_listenerError.reset();
    m_listenerNotice.reset();
    // The local list went with the request, so the account's answer includes it.
    m_favoriteIds = account.favoriteIds();
    // The token has to be set by now, since persistListener() deletes the stored account when the
    // client has none.
    co_await persistListener();
    if (!self)
        co_return;
    co_await persistFavorites();
    if (!self)
        co_return;
    if (const std::optional<ListenerSettings>& settings = account.settings()) {
        // May replace the favourites once more, if the settings carry a list that is not empty.
        co_await applyCloudSettings(*settings);
        if (!self)
            co_return;
    }
    // Not awaited, so the sign-in completes without waiting for the passport; takeOverAccount()
    // does wait for it.
    if (m_passport)
        m_passport->syncPassport(true);
    emit favoritesChanged();
    emit accountChanged();
    emit activityChanged();
}

// Brings the stored account in line with the session in memory: without a token it deletes the
// account's entries, otherwise it writes them. The token goes to the credential store, not to the
// preferences.
QCoro::Task<void> ListenerSession::persistListener()
{
    QPointer<ListenerSession> self(this);
    // Read together with the check below, which ensures that it holds a value when it is written
    // at the end.
    const std::optional<QString> token = m_api->listenerToken();
    if (!isSignedIn()) {
        m_prefs->remove(PrefKeys::listenerId);
        m_prefs->remove(PrefKeys::listenerName);
        co_await m_prefs->remove(PrefKeys::listenerEmail);
        if (!self)
            co_return;
        co_await m_credentials->remove(CredentialKeys::listenerToken);
        co_return;
    }
    if (m_listenerId)
        m_prefs->setInt(PrefKeys::listenerId, *m_listenerId);
    if (m_listenerName)
        m_prefs->setString(PrefKeys::listenerName, *m_listenerName);
    if (m_listenerEmail)
        co_await m_prefs->setString(PrefKeys::listenerEmail, *m_listenerEmail);
    if (!self)
        co_return;
    const CredentialStore::Status written = co_await m_credentials->write(CredentialKeys::listenerToken, *token);
    if (written != CredentialStore::Status::Ok)
        qCWarning(lcState) << "no keyring answered; the session lasts for this run only";
}

QCoro::QmlTask ListenerSession::signOutListener(bool remote)
{
    return signOut(remote);
}

QCoro::Task<void> ListenerSession::signOut(bool remote)
{
    QPointer<ListenerSession> self(this);
    if (remote) {
        // Runs while the client still has its token. The answer is ignored: the local sign-out
        // goes ahead even when the service cannot be reached.
        co_await m_listenerApi.logoutListener();
        if (!self)
            co_return;
    }
    // A push still waiting belongs to the session being left, so it is cancelled.
    m_timers->stop(settingsPushTimer);
    m_api->setListenerToken(std::nullopt);
    m_listenerId.reset();
    m_listenerName.reset();
    m_listenerEmail.reset();
    m_listenerError.reset();
    m_listenerNotice.reset();
    if (m_passport)
        m_passport->clearServerPassport();
    emit signedOut();
    // Finds no token now, so it takes the deleting branch; the stored favourites are not touched.
    co_await persistListener();
    if (!self)
        co_return;
    emit accountChanged();
    emit activityChanged();
}

QCoro::Task<void> ListenerSession::hydrateListener()
{
    QPointer<ListenerSession> self(this);
    if (!isSignedIn())
        co_return;
    const std::optional<ApiError> failure = co_await takeOverAccount();
    // No remote logout here, since the service has just refused the token that such a call would
    // rely on.
    if (self && failure && isUnauthorized(*failure))
        co_await signOut(false);
}

// Works in steps and saves the account facts and favourites before it turns to the settings, so a
// failure there does not lose them. A session destroyed during a wait yields nullopt, as if
// nothing had failed, because nobody is left to act on an error.
QCoro::Task<std::optional<ApiError>> ListenerSession::takeOverAccount()
{
    QPointer<ListenerSession> self(this);
    ApiResult<ListenerAccount> me = co_await m_listenerApi.fetchListenerMe();
    if (!self || !me)
        co_return self ? std::optional<ApiError>(me.error()) : std::nullopt;
    setAccountFacts(me.value());
    emit accountChanged();

    // A list in the account wins: with [5, 9] there and [3] here the result is [5, 9]. If the
    // account's list is empty, the local [3] is sent instead and the service's answer to it is
    // kept.
    if (!me.value().favoriteIds().isEmpty()) {
        m_favoriteIds = me.value().favoriteIds();
    } else {
        QList<qint64> local = StationIds::serviceOnly(m_favoriteIds);
        ApiResult<QList<qint64>> synced = co_await m_listenerApi.syncListenerFavorites(std::move(local));
        if (!self || !synced)
            co_return self ? std::optional<ApiError>(synced.error()) : std::nullopt;
        m_favoriteIds = synced.value();
    }
    emit favoritesChanged();
    co_await persistListener();
    if (!self)
        co_return std::nullopt;
    co_await persistFavorites();
    if (!self)
        co_return std::nullopt;

    std::optional<ListenerSettings> settings = me.value().settings();
    // A second request is made only if the account came without settings.
    if (!settings) {
        ApiResult<ListenerSettings> fetched = co_await m_listenerApi.fetchListenerSettings();
        if (!self || !fetched)
            co_return self ? std::optional<ApiError>(fetched.error()) : std::nullopt;
        settings = std::move(fetched).value();
    }
    co_await applyCloudSettings(std::move(*settings));
    if (!self)
        co_return std::nullopt;
    if (m_passport) {
        co_await m_passport->syncPassport(false);
        if (!self)
            co_return std::nullopt;
    }
    emit favoritesChanged();
    emit accountChanged();
    co_return std::nullopt;
}

QCoro::Task<void> ListenerSession::applyCloudSettings(ListenerSettings settings)
{
    QPointer<ListenerSession> self(this);
    // While this is set, queueSettingsPush() and pushSettings() do nothing, so the changes
    // announced below are not sent straight back to the account. It has to be set before the first
    // signal.
    m_applyingCloudSettings = true;
    emit activityChanged();
    // An empty list counts as not given and does not wipe the local favourites.
    if (!settings.favoriteIds().isEmpty()) {
        m_favoriteIds = settings.favoriteIds();
        emit favoritesChanged();
    }
    co_await persistFavorites();
    if (!self)
        co_return;
    if (m_cloud) {
        const bool signedIn = isSignedIn();
        co_await m_cloud->apply(std::move(settings), signedIn);
        if (!self)
            co_return;
    }
    m_applyingCloudSettings = false;
    emit activityChanged();
}

// Until setCloudSettings() has been given the parts, this yields a default ListenerSettings
// without the favourites.
ListenerSettings ListenerSession::snapshotSettings() const
{
    return m_cloud ? m_cloud->snapshot(StationIds::serviceOnly(m_favoriteIds)) : ListenerSettings();
}

void ListenerSession::queueSettingsPush()
{
    if (!isSignedIn() || m_applyingCloudSettings)
        return;
    // Each call restarts the wait: changes at 0, 400 and 900 ms lead to a single push at about
    // 1900 ms.
    m_timers->restartSingleShot(settingsPushTimer, settingsPushDelayMs, [this] { pushSettings(); });
}

// The settings are read when the timer fires, not when the push was queued, so one push carries
// the last of several changes. No member is used after the wait, hence no QPointer.
QCoro::Task<void> ListenerSession::pushSettings()
{
    // Asked again, because the session may have changed during the delay since queueSettingsPush()
    // checked.
    if (!isSignedIn() || m_applyingCloudSettings)
        co_return;
    // The answer is not applied, and a failure waits for the next change.
    ListenerSettings settings = snapshotSettings();
    ApiResult<ListenerSettings> stored = co_await m_listenerApi.putListenerSettings(std::move(settings));
    if (!stored)
        qCDebug(lcState).noquote() << "settings push failed:" << stored.error().toString();
}

QCoro::QmlTask ListenerSession::requestPasswordReset(const QString& email)
{
    return resetPassword(email);
}

// The two outcomes go different ways: a notice is the coroutine's result and is not kept in
// m_listenerNotice, while an error is kept in m_listenerError and the result stays an invalid
// QVariant.
QCoro::Task<QVariant> ListenerSession::resetPassword(QString email)
{
    QPointer<ListenerSession> self(this);
    beginRequest();
    ApiResult<QString> code = co_await m_listenerApi.forgotListenerPassword(std::move(email));
    if (!self)
        co_return QVariant();
    QVariant notice;
    if (code)
        notice = listenerMessage(code.value());
    else
        m_listenerError = listenerErrorText(code.error());
    endRequest();
    co_return notice;
}

void ListenerSession::clearListenerError()
{
    // Both are cleared before the test; inside the || a cleared error would skip the notice.
    const bool hadError = StateValues::assign(m_listenerError, std::nullopt);
    const bool hadNotice = StateValues::assign(m_listenerNotice, std::nullopt);
    if (hadError || hadNotice)
        emit activityChanged();
}

QCoro::QmlTask ListenerSession::toggleFavorite(const Station& station)
{
    return toggle(station.id());
}

QCoro::Task<void> ListenerSession::addFavorite(qint64 stationId)
{
    // Without this check toggle() would take an existing favourite away.
    if (!isFavorite(stationId))
        co_await toggle(stationId);
}

// Signed out, the list changes here at once; signed in, the service's answer decides. Unless the
// station is an own one or the session is destroyed, the list is then announced and stored, and a
// push is queued, which queueSettingsPush() drops when signed out.
QCoro::Task<void> ListenerSession::toggle(qint64 stationId)
{
    QPointer<ListenerSession> self(this);
    // Own stations are favourites by being kept; the service never hears of them.
    if (StationIds::isOwn(stationId))
        co_return;
    if (!isSignedIn()) {
        toggleFavoriteLocal(stationId);
    } else {
        ApiResult<bool> answer = co_await m_listenerApi.toggleListenerFavorite(stationId);
        if (!self)
            co_return;
        if (answer) {
            // The answer is the station's new state, not a success flag: false removes the id, and
            // true for an id already in the list adds nothing.
            if (!answer.value())
                m_favoriteIds.removeAll(stationId);
            else if (!m_favoriteIds.contains(stationId))
                m_favoriteIds.append(stationId);
        } else if (isUnauthorized(answer.error())) {
            // The session is gone; the click still counts.
            co_await signOut(false);
            if (!self)
                co_return;
            toggleFavoriteLocal(stationId);
        } else if (answer.error().listenerFailure()) {
            // An account failure other than a 401 leaves the favourites as they were.
            m_listenerError = listenerErrorText(answer.error());
            emit activityChanged();
        } else {
            // No answer: the favourite changes here, and the next push carries it.
            toggleFavoriteLocal(stationId);
        }
    }
    emit favoritesChanged();
    co_await persistFavorites();
    if (!self)
        co_return;
    queueSettingsPush();
}

// removeOne() returns false when the id was absent, which is the case for adding; a new favourite
// goes to the end.
void ListenerSession::toggleFavoriteLocal(qint64 stationId)
{
    if (!m_favoriteIds.removeOne(stationId))
        m_favoriteIds.append(stationId);
}

// Ids are written as decimal text in list order, the form that load() parses.
QCoro::Task<void> ListenerSession::persistFavorites()
{
    QStringList stored;
    stored.reserve(m_favoriteIds.size());
    for (qint64 id : std::as_const(m_favoriteIds))
        stored.append(QString::number(id));
    co_await m_prefs->setStringList(PrefKeys::favorites, stored);
}

QList<Station> ListenerSession::favorites() const
{
    return m_catalog->findStations(m_favoriteIds);
}

// A failure is not put into m_listenerError, so the caller cannot tell it from an empty history.
QCoro::Task<QList<Station>> ListenerSession::fetchHistory()
{
    ApiResult<QList<Station>> history = co_await m_listenerApi.fetchListenerHistory();
    co_return history ? std::move(history).value() : QList<Station>();
}

// With favourites [4, 7, 9] and 4 merged into 7, the 4 becomes 7, the old 7 is dropped as a
// duplicate, and [7, 9] remains: the first position counts.
QCoro::Task<void> ListenerSession::applyIdMerges(QHash<qint64, qint64> merges)
{
    QList<qint64> favorites;
    bool changed = false;
    for (qint64 id : std::as_const(m_favoriteIds)) {
        const qint64 resolved = CatalogRules::resolveMergedId(merges, id);
        changed |= resolved != id;
        if (favorites.contains(resolved)) {
            // Covers a list that already held an id twice, where no id was resolved to another.
            changed = true;
            continue;
        }
        favorites.append(resolved);
    }
    // Without a change there is neither a signal nor a write.
    if (!changed)
        co_return;
    m_favoriteIds = favorites;
    emit favoritesChanged();
    co_await persistFavorites();
}

QVariantList ListenerSession::favoriteIdList() const
{
    return StateValues::idList(m_favoriteIds);
}
QVariant ListenerSession::listenerIdValue() const
{
    return orNull(m_listenerId);
}
QVariant ListenerSession::listenerNameValue() const
{
    return orNull(m_listenerName);
}
QVariant ListenerSession::listenerEmailValue() const
{
    return orNull(m_listenerEmail);
}
QVariant ListenerSession::listenerErrorValue() const
{
    return orNull(m_listenerError);
}
QVariant ListenerSession::listenerNoticeValue() const
{
    return orNull(m_listenerNotice);
}
