/*
 * Fetches the listener's station history when shown and keeps it as a list of variants, once per
 * listener token.
 */
#include "screens/account/listening_history.h"

#include "services/api/api_client.h"
#include "state/app_state.h"

ListeningHistory::ListeningHistory(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void ListeningHistory::shown()
{
    if (!state())
        return;
    const std::optional<QString> token = state()->api()->listenerToken();
    if (m_loadedToken && *m_loadedToken == token)
        return;
    // Stored before the fetch starts, so being shown again with the same token while it runs does
    // not start another.
    m_loadedToken = token;
    load();
}

QCoro::Task<void> ListeningHistory::load()
{
    // The object can be destroyed during the await, so members are touched afterwards only if this
    // pointer still holds.
    QPointer<ListeningHistory> self(this);
    m_loading = true;
    emit changed();
    const QList<Station> stations = co_await state()->session()->fetchHistory();
    if (!self)
        co_return;
    m_stations.clear();
    for (const Station& station : stations)
        m_stations.append(QVariant::fromValue(station));
    m_loading = false;
    emit changed();
}
