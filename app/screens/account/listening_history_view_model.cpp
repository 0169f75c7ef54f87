/*
 * Loads the recently played stations on showing and reloads only if the listener token differs
 * from the one last loaded for.
 */
#include "screens/account/listening_history_view_model.h"

#include "services/api/api_client.h"
#include "state/app_state.h"

ListeningHistoryViewModel::ListeningHistoryViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void ListeningHistoryViewModel::shown()
{
    if (!state())
        return;
    const std::optional<QString> token = state()->api()->listenerToken();
    // The outer optional tells whether a load was ever started, the inner one whether there was a
    // token; having no token therefore still loads once.
    if (m_loadedToken && *m_loadedToken == token)
        return;
    m_loadedToken = token;
    load();
}

QCoro::Task<void> ListeningHistoryViewModel::load()
{
    QPointer<ListeningHistoryViewModel> self(this);
    m_loading = true;
    emit changed();
    const QList<Station> stations = co_await state()->session()->fetchHistory();
    if (!self)
        co_return;
    // Runs only after the answer is in, so the old stations stay readable during a reload.
    m_stations.clear();
    for (const Station& station : stations)
        m_stations.append(QVariant::fromValue(station));
    m_loading = false;
    emit changed();
}
