/*
 * Emits a notice when a new title is on air. onNowPlayingChanged drops repeats, then either calls
 * tell at once or starts m_deferred for the rest of the interval. tell reads the state afresh, so
 * a delayed notice names the title of that moment. m_seen is what was last on air, m_told what was
 * last emitted.
 */
#include "state/desktop/title_notifications.h"

#include "models/catalog/station.h"
#include "services/prefs/preference_store.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/playback_state.h"
#include "state/session/pref_keys.h"
#include "state/state_values.h"

#include <QCoroFuture>

using StateValues::assign;

TitleNotifications::TitleNotifications(
    PlaybackState* playback, NowPlayingState* nowPlaying, PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_playback(playback)
    , m_nowPlaying(nowPlaying)
    , m_prefs(prefs)
{
    m_deferred.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5%, enough to fire before the interval is
    // over.
    m_deferred.setTimerType(Qt::PreciseTimer);
    connect(&m_deferred, &QTimer::timeout, this, &TitleNotifications::tell);
    connect(m_nowPlaying, &NowPlayingState::nowPlayingChanged, this, &TitleNotifications::onNowPlayingChanged);
    connect(m_playback, &PlaybackState::isPlayingChanged, this, &TitleNotifications::onNowPlayingChanged);
}

void TitleNotifications::load()
{
    if (assign(m_enabled, m_prefs->getBool(PrefKeys::titleNotifications).value_or(false)))
        emit enabledChanged();
}

QCoro::QmlTask TitleNotifications::setEnabled(bool enabled)
{
    return storeEnabled(enabled);
}

QCoro::Task<void> TitleNotifications::storeEnabled(bool enabled)
{
    if (assign(m_enabled, enabled))
        emit enabledChanged();
    if (!enabled)
        m_deferred.stop();
    co_await m_prefs->setBool(PrefKeys::titleNotifications, enabled);
}

std::optional<TitleNotifications::OnAir> TitleNotifications::onAir() const
{
    const std::optional<Station> station = m_playback->currentStation();
    const std::optional<QString> title = m_nowPlaying->nowPlayingTrackLine();
    if (!station || !m_playback->isPlaying() || !title || title->trimmed().isEmpty())
        return std::nullopt;
    return OnAir{station->id(), title->trimmed()};
}

void TitleNotifications::onNowPlayingChanged()
{
    const std::optional<OnAir> now = onAir();
    // m_seen survives a pause, so resuming the same title is no change. It is also updated while
    // notices are off.
    if (!now || !assign(m_seen, now))
        return;
    if (!m_enabled || *now == m_told)
        return;
    // Before the first notice the full interval counts as passed. With 10000 ms and a notice 4000
    // ms ago, the timer gets 6000; another change meanwhile leaves it running.
    const auto since = std::chrono::milliseconds(m_sinceTold.isValid() ? m_sinceTold.elapsed() : m_interval.count());
    if (since >= m_interval)
        tell();
    else if (!m_deferred.isActive())
        m_deferred.start(m_interval - since);
}

void TitleNotifications::tell()
{
    const std::optional<OnAir> now = onAir();
    // Leaving here keeps m_told and the clock as they were, so a title held back does not use up
    // the interval.
    if (!m_enabled || !now || now == m_told || m_inFront())
        return;
    const std::optional<Station> station = m_playback->currentStation();
    m_told = now;
    m_sinceTold.start();
    const QString logo = station->logoUrl().value_or(QString());
    emit notice(now->title, station->name(), logo.isEmpty() ? QUrl() : QUrl(logo));
}
