/*
 * Keeps the listener's favourite station ids and account facts for QML, reading them from the
 * preference store and moving the session token between the credential store and the API client.
 * load() brings back the favourites first, then lets restoreToken() hand the token to the client,
 * and only then reads and announces the account, so that the sign-in state and the name appear
 * together. The sign-in state has no field here; the client is asked for it. A change to the
 * favourites updates m_favoriteIds, is announced, and is then written out as a whole list.
 */
#include "state/listener_session.h"

#include "services/api/api_client.h"
#include "services/credentials/credential_store.h"
#include "services/prefs/preference_store.h"
#include "state/catalog_rules.h"
#include "state/pref_keys.h"
#include "state/state_values.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcState)

using StateValues::orNull;

ListenerSession::ListenerSession(ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_prefs(prefs)
    , m_credentials(credentials)
{
}

QCoro::Task<void> ListenerSession::load()
{
    // The object may be destroyed while the coroutine waits, so members are touched after a
    // co_await only once this pointer is seen to be non-null.
    QPointer<ListenerSession> self(this);
    m_favoriteIds.clear();
    for (const QString& id : m_prefs->getStringList(PrefKeys::favorites).value_or(QStringList()))
        m_favoriteIds.append(id.toLongLong());
    // Announced before the first wait, so the favourites do not depend on how soon the credential
    // store answers.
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
        // The token from the preferences wins over the one just read from the credential store,
        // which the write below replaces.
        token = *legacy;
        const auto written = co_await m_credentials->write(CredentialKeys::listenerToken, *legacy);
        if (!self)
            co_return;
        if (written != CredentialStore::Status::Ok)
            qCWarning(lcState) << "no keyring answered; the session token is kept in memory for this run only";
        // Runs whether or not the write succeeded: the preferences are no fallback, which is why a
        // failed write leaves the token in memory only.
        co_await m_prefs->remove(PrefKeys::listenerToken);
        if (!self)
            co_return;
    } else if (stored.status == CredentialStore::Status::Unavailable) {
        qCWarning(lcState) << "no keyring answered; the saved session cannot be restored";
    }
    m_api->setListenerToken(token);
}

bool ListenerSession::isSignedIn() const
{
    return m_api->hasListenerToken();
}

void ListenerSession::clearListenerError()
{
    // Both results are taken before the test. With the calls joined directly by ||, a cleared
    // error would skip the notice and leave it standing.
    const bool hadError = StateValues::assign(m_listenerError, std::nullopt);
    const bool hadNotice = StateValues::assign(m_listenerNotice, std::nullopt);
    if (hadError || hadNotice)
        emit activityChanged();
}

QCoro::QmlTask ListenerSession::toggleFavorite(const Station& station)
{
    return toggleFavoriteLocally(station.id());
}

// Without the listener endpoints every toggle is local; a signed-in listener's list follows the
// server's answer once the account can be asked.
QCoro::Task<void> ListenerSession::toggleFavoriteLocally(qint64 stationId)
{
    // removeOne() answers false when the id is absent, and that makes this a toggle. A returning
    // favourite goes to the end: toggling 7 twice turns 5, 7, 9 into 5, 9 and then 5, 9, 7.
    if (!m_favoriteIds.removeOne(stationId))
        m_favoriteIds.append(stationId);
    emit favoritesChanged();
    co_await persistFavorites();
}

QCoro::Task<void> ListenerSession::persistFavorites()
{
    QStringList stored;
    stored.reserve(m_favoriteIds.size());
    for (qint64 id : std::as_const(m_favoriteIds))
        stored.append(QString::number(id));
    co_await m_prefs->setStringList(PrefKeys::favorites, stored);
}

QCoro::Task<void> ListenerSession::applyIdMerges(QHash<qint64, qint64> merges)
{
    QList<qint64> favorites;
    bool changed = false;
    // The first place of a merged favourite is kept. With 3 merged into 8, the list 3, 8, 5
    // becomes 8, 5: 3 resolves to 8, and the 8 that follows is dropped as already present.
    for (qint64 id : std::as_const(m_favoriteIds)) {
        const qint64 resolved = CatalogRules::resolveMergedId(merges, id);
        changed |= resolved != id;
        if (favorites.contains(resolved)) {
            // A repeated id counts as a change even when no merge touched it, so a list of 4, 4 is
            // also written back as 4.
            changed = true;
            continue;
        }
        favorites.append(resolved);
    }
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
