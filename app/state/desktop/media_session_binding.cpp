/*
 * Links the system media session with playback in both directions, all wired in the constructor.
 * Inward, the bridge gets callbacks that act on playback, the favorites and the tray. Outward,
 * signals from playback, the catalog and the session push the status, the volume and whether
 * skipping is possible. The pointers are not owned, and the callbacks use them and this object, so
 * all of them must live as long as the bridge may call.
 */
#include "state/desktop/media_session_binding.h"

#include "services/media_session/media_session_bridge.h"
#include "state/catalog/catalog_state.h"
#include "state/desktop/tray_state.h"
#include "state/playback/playback_state.h"
#include "state/session/listener_session.h"

MediaSessionBinding::MediaSessionBinding(MediaSessionBridge* bridge, PlaybackState* playback, CatalogState* catalog,
    ListenerSession* session, TrayState* tray, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_playback(playback)
    , m_catalog(catalog)
    , m_session(session)
{
    // A reconnection counts as playing: Play leaves it alone, Pause ends it.
    const auto playing = [playback] { return playback->isPlaying() || playback->reconnect()->reconnecting(); };
    MediaSessionBridge::Controls controls;
    controls.play = [playback] { playback->resumeLastStation(); };
    // The check is needed because togglePlay works both ways: without it, Pause on a paused
    // station would start it.
    controls.pause = [playback, playing] {
        if (playing())
            playback->togglePlay();
    };
    controls.playPause = [playback, playing] {
        if (playing())
            playback->togglePlay();
        else
            playback->resumeLastStation();
    };
    controls.stop = [playback] { playback->stopPlayback(); };
    // Asked again at each press, so the button does not depend on what was last sent through
    // setCanSkip.
    controls.next = [this] {
        if (hasFavorites())
            m_playback->playNextFavorite();
    };
    controls.previous = [this] {
        if (hasFavorites())
            m_playback->playPreviousFavorite();
    };
    controls.setVolume = [playback](double volume) { playback->setVolume(volume); };
    // The same lines as the tray's menu: showing the window and quitting stay the shell's.
    controls.raise = [tray] { tray->trigger({TrayMenuEntry::Kind::ShowWindow, {}}); };
    controls.quit = [tray] { tray->trigger({TrayMenuEntry::Kind::Quit, {}}); };
    m_bridge->bindControls(std::move(controls));
    m_bridge->bindBrowse(catalog);

    connect(playback, &PlaybackState::isPlayingChanged, this, &MediaSessionBinding::showPlayback);
    connect(playback, &PlaybackState::currentStationChanged, this, &MediaSessionBinding::showPlayback);
    connect(playback, &PlaybackState::volumeChanged, this, &MediaSessionBinding::showPlayback);
    // Favorites are ids looked up in the catalog, so a new catalog can change whether skipping is
    // possible just as an edit of the favorites can.
    connect(catalog, &CatalogState::stationsReplaced, this, [this] {
        m_bridge->notifyBrowseChanged();
        showCanSkip();
    });
    connect(session, &ListenerSession::favoritesChanged, this, [this] {
        m_bridge->notifyBrowseChanged();
        showCanSkip();
    });
    // The signals report only later changes, so the present state is pushed once here.
    showPlayback();
    showCanSkip();
}

void MediaSessionBinding::showPlayback()
{
    using Status = MediaSessionBridge::Status;
    // Playing wins; a current station that is not playing shows as paused, and only the lack of a
    // station shows as stopped.
    const Status status = m_playback->isPlaying() ? Status::playing
        : m_playback->currentStation()            ? Status::paused
                                                  : Status::stopped;
    m_bridge->setPlayback(status, m_playback->volume());
}

void MediaSessionBinding::showCanSkip()
{
    m_bridge->setCanSkip(hasFavorites());
}

bool MediaSessionBinding::hasFavorites() const
{
    // An id alone is not enough: a listener whose favorites are all absent from the catalog has
    // nothing to skip to.
    return !m_catalog->findStations(m_session->favoriteIds()).isEmpty();
}
