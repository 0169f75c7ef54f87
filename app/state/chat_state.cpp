#include "state/chat_state.h"

#include "services/prefs/preference_store.h"
#include "state/listener_session.h"
#include "state/pref_keys.h"
#include "state/state_values.h"

#include <QCoroFuture>
#include <QPointer>

#include <chrono>

namespace {

// Microseconds since the epoch in lower-case hexadecimal: unique enough per installation.
QString newPresenceSid()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count(), 16);
}

} // namespace

ChatState::ChatState(PreferenceStore* prefs, ListenerSession* session, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_session(session)
{
}

QCoro::Task<void> ChatState::load()
{
    m_liveChatVisible = m_session->isSignedIn() ? m_prefs->getBool(PrefKeys::liveChatVisible).value_or(true) : true;
    emit liveChatVisibleChanged();
    m_presenceSid = m_prefs->getString(PrefKeys::presenceSid).value_or(QString());
    if (m_presenceSid.isEmpty()) {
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
