#include "services/prefs/preference_store.h"
#include "state/app_state.h"
#include "state/pref_keys.h"

#include <QCoroFuture>

QCoro::Task<void> AppState::toggleFavorite(Station station)
{
    QPointer<AppState> self(this);
    // Without the listener endpoints every toggle is local; a signed-in listener's list follows the
    // server's answer once the account can be asked.
    toggleFavoriteLocal(station.id());
    co_await persistFavorites();
    if (!self)
        co_return;
    notifyListeners();
}

void AppState::toggleFavoriteLocal(qint64 stationId)
{
    if (!m_favoriteIds.removeOne(stationId))
        m_favoriteIds.append(stationId);
}

QCoro::Task<void> AppState::persistFavorites()
{
    QStringList stored;
    stored.reserve(m_favoriteIds.size());
    for (qint64 id : std::as_const(m_favoriteIds))
        stored.append(QString::number(id));
    co_await m_prefs->setStringList(PrefKeys::favorites, stored);
}

QCoro::Task<void> AppState::setLiveChatVisibleAsync(bool visible)
{
    QPointer<AppState> self(this);
    // The feed cannot be hidden without an account.
    if (!isListenerSignedIn()) {
        m_liveChatVisible = true;
        notifyListeners();
        co_return;
    }
    m_liveChatVisible = visible;
    co_await m_prefs->setBool(PrefKeys::liveChatVisible, visible);
    if (!self)
        co_return;
    notifyListeners();
}

void AppState::setLiveChatVisible(bool visible)
{
    setLiveChatVisibleAsync(visible);
}
