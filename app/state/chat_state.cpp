/*
 * Keeps the feed's visibility, the presence count and the last message posted from here, and
 * passes messages and pings on to m_api. load fills m_presenceSid, which each ping sends, so it
 * belongs before syncPresenceTimer. Visibility changes from the listener and from the account
 * share storeLiveChatVisible. Coroutines that touch members after a co_await hold a QPointer,
 * because the object may be destroyed while they wait.
 */
#include "state/chat_state.h"

#include "services/prefs/preference_store.h"
#include "state/playback/playback_state.h"
#include "state/session/listener_session.h"
#include "state/session/pref_keys.h"
#include "state/state_timers.h"
#include "state/state_values.h"

#include <QCoroFuture>
#include <QPointer>

#include <chrono>

namespace {

const QString presenceTimer = QStringLiteral("presenceTimer");

// Microseconds since the epoch in lower-case hexadecimal: unique enough per installation.
QString newPresenceSid()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count(), 16);
}

} // namespace

ChatState::ChatState(ApiClient* api, PreferenceStore* prefs, ListenerSession* session, PlaybackState* playback,
    StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_prefs(prefs)
    , m_session(session)
    , m_playback(playback)
    , m_timers(timers)
{
}

QCoro::Task<void> ChatState::load()
{
    // Signed out, the stored choice is passed over but not overwritten.
    m_liveChatVisible = m_session->isSignedIn() ? m_prefs->getBool(PrefKeys::liveChatVisible).value_or(true) : true;
    emit liveChatVisibleChanged();
    m_presenceSid = m_prefs->getString(PrefKeys::presenceSid).value_or(QString());
    if (m_presenceSid.isEmpty()) {
        // The id is set and announced before the write is awaited, so it can be used while the
        // store is still busy.
        m_presenceSid = newPresenceSid();
        emit presenceChanged();
        co_await m_prefs->setString(PrefKeys::presenceSid, m_presenceSid);
        co_return;
    }
    emit presenceChanged();
}

QCoro::QmlTask ChatState::setLiveChatVisible(bool visible)
{
    return changeLiveChatVisible(visible);
}

QCoro::Task<void> ChatState::changeLiveChatVisible(bool visible)
{
    QPointer<ChatState> self(this);
    co_await storeLiveChatVisible(visible);
    if (self)
        emit cloudSettingsEdited();
}

void ChatState::showForSignedOut()
{
    if (StateValues::assign(m_liveChatVisible, true))
        emit liveChatVisibleChanged();
}

QCoro::Task<void> ChatState::storeLiveChatVisible(bool visible)
{
    // Signed out, a request to hide ends as shown, and nothing is written below, so an earlier
    // stored choice survives.
    const bool shown = m_session->isSignedIn() ? visible : true;
    if (StateValues::assign(m_liveChatVisible, shown))
        emit liveChatVisibleChanged();
    if (m_session->isSignedIn())
        co_await m_prefs->setBool(PrefKeys::liveChatVisible, visible);
}

QVariant ChatState::localChatStationIdValue() const
{
    return StateValues::orNull(m_localChatStationId);
}

QVariant ChatState::localChatMessageValue() const
{
    return StateValues::orNull(m_localChatMessage);
}

void ChatState::publishLocalChat(qint64 stationId, const LiveChatMessage& message)
{
    // Both members are set before the signal, which notifies both properties. It is emitted
    // without a comparison, so a second message to the same station is noticed as well.
    m_localChatStationId = stationId;
    m_localChatMessage = message;
    emit localChatStationIdChanged();
}

QCoro::Task<ApiResult<LiveChatMessage>> ChatState::sendMessage(qint64 stationId, QString text)
{
    QPointer<ChatState> self(this);
    ApiResult<LiveChatMessage> sent = co_await m_api.sendChat(stationId, std::move(text));
    // A failed send publishes nothing. The caller gets the result either way, even when this
    // object is gone.
    if (self && sent)
        publishLocalChat(stationId, sent.value());
    co_return sent;
}

std::optional<qint64> ChatState::playingCatalogStation() const
{
    const std::optional<Station> station = m_playback->currentStation();
    // An id of 0 or less does not count as a catalog station and gets no presence.
    if (!m_playback->isPlaying() || !station || station->id() <= 0)
        return std::nullopt;
    return station->id();
}

void ChatState::syncPresenceTimer()
{
    if (playingCatalogStation()) {
        // A QCoro task starts running when it is called, so this ping goes out without being
        // awaited.
        pingPresence();
        m_timers->startPeriodic(presenceTimer, m_presenceMs, [this] { pingPresence(); });
        return;
    }
    m_timers->stop(presenceTimer);
    if (StateValues::assign(m_presenceCount, 0))
        emit presenceChanged();
}

QCoro::Task<void> ChatState::pingPresence()
{
    const std::optional<qint64> stationId = playingCatalogStation();
    if (!stationId)
        co_return;
    QPointer<ChatState> self(this);
    // A copy is moved into the call, so the member keeps the id for the next ping.
    QString sid = m_presenceSid;
    const qint64 count = co_await m_api.pingChatPresence(*stationId, std::move(sid));
    if (self && StateValues::assign(m_presenceCount, count))
        emit presenceChanged();
}
