/*
 * Loads the history lazily: setting the state only stores it, and shown() starts a coroutine fetch
 * when the listener token differs from the one last loaded for.
 */
#include "screens/listening_history.h"

#include "services/api/api_client.h"
#include "state/app_state.h"

ListeningHistory::ListeningHistory(QObject* parent)
    : QObject(parent)
{
}

void ListeningHistory::setState(AppState* state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void ListeningHistory::shown()
{
    if (!m_state)
        return;
    const std::optional<QString> token = m_state->api()->listenerToken();
    // The outer optional is empty until the first load, so a listener without a token still gets
    // one.
    if (m_loadedToken && *m_loadedToken == token)
        return;
    // Recorded before the fetch ends, so another shown() with the same token starts no second load
    // meanwhile.
    m_loadedToken = token;
    load();
}

QCoro::Task<void> ListeningHistory::load()
{
    QPointer<ListeningHistory> self(this);
    m_loading = true;
    emit changed();
    const QList<Station> stations = co_await m_state->session()->fetchHistory();
    if (!self)
        co_return;
    m_stations.clear();
    for (const Station& station : stations)
        m_stations.append(QVariant::fromValue(station));
    m_loading = false;
    emit changed();
}
