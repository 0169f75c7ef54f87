/*
 * Turns changes of station, title and error into texts to be announced. Each handler compares the
 * current value with the one it remembers, stores the new one and goes through announce if there
 * is something to tell. The title handler runs the station handler first, so the order in which
 * the two signals arrive does not matter.
 */
#include "state/desktop/announcer.h"

#include "l10n/l10n.h"
#include "models/catalog/station.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/playback_state.h"
#include "state/session/settings_state.h"

Announcer::Announcer(PlaybackState* playback, NowPlayingState* nowPlaying, SettingsState* settings, QObject* parent)
    : QObject(parent)
    , m_playback(playback)
    , m_nowPlaying(nowPlaying)
    , m_settings(settings)
{
    connect(m_playback, &PlaybackState::currentStationChanged, this, &Announcer::onStationChanged);
    connect(m_playback, &PlaybackState::playbackErrorChanged, this, &Announcer::onErrorChanged);
    connect(m_nowPlaying, &NowPlayingState::nowPlayingChanged, this, &Announcer::onTitleChanged);
}

void Announcer::onStationChanged()
{
    const std::optional<Station> station = m_playback->currentStation();
    const std::optional<qint64> id = station ? std::optional<qint64>(station->id()) : std::nullopt;
    // Only the id is compared: a station that changes its other details stays silent.
    if (id == m_stationId)
        return;
    m_stationId = id;
    // A title belongs to its station: the same title on the next one is news again.
    m_title.reset();
    if (station)
        announce(L10n(m_settings->locale()).withName(QStringLiteral("stationAnnounced"), station->name()));
}

void Announcer::onTitleChanged()
{
    // The new station's first title may come before the station's own change: the station is told first.
    onStationChanged();
    const QString line = m_nowPlaying->nowPlayingTrackLine().value_or(QString()).trimmed();
    // A blank line counts as no title, so a title that returns after a gap is told again.
    const std::optional<QString> title = line.isEmpty() ? std::nullopt : std::optional(line);
    if (title == m_title)
        return;
    m_title = title;
    if (title && m_playback->currentStation())
        announce(L10n(m_settings->locale()).withName(QStringLiteral("titleAnnounced"), *title));
}

void Announcer::onErrorChanged()
{
    const std::optional<QString> error = m_playback->playbackError();
    if (error == m_error)
        return;
    // Stored even when the error has cleared, which is what lets the same error count as new
    // later.
    m_error = error;
    if (error && !error->isEmpty())
        announce(*error);
}

void Announcer::announce(const QString& text)
{
    // Set before the signal, because bindings on the announcement property read it again when
    // notified.
    m_announcement = text;
    emit announced(text);
}
