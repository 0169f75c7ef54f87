#include "state/desktop/media_session_binding.h"

#include "services/media_session/media_session_bridge.h"
#include "state/catalog/catalog_state.h"
#include "state/playback/playback_state.h"
#include "state/session/listener_session.h"

MediaSessionBinding::MediaSessionBinding(MediaSessionBridge* bridge, PlaybackState* playback, CatalogState* catalog,
    ListenerSession* session, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_playback(playback)
{
    MediaSessionBridge::Controls controls;
    // A reconnection counts as playing: Play leaves it alone, Pause ends it.
    controls.play = [playback] {
        if (!playback->isPlaying() && !playback->reconnect()->reconnecting())
            playback->togglePlayStop();
    };
    controls.pause = [playback] {
        if (playback->isPlaying() || playback->reconnect()->reconnecting())
            playback->togglePlay();
    };
    controls.playPause = [playback] { playback->togglePlayStop(); };
    controls.stop = [playback] { playback->stopPlayback(); };
    controls.next = [playback] { playback->playNextFavorite(); };
    controls.setVolume = [playback](double volume) { playback->setVolume(volume); };
    m_bridge->bindControls(std::move(controls));
    m_bridge->bindBrowse(catalog);

    connect(playback, &PlaybackState::isPlayingChanged, this, &MediaSessionBinding::showPlayback);
    connect(playback, &PlaybackState::currentStationChanged, this, &MediaSessionBinding::showPlayback);
    connect(playback, &PlaybackState::volumeChanged, this, &MediaSessionBinding::showPlayback);
    connect(catalog, &CatalogState::stationsReplaced, this, [bridge] { bridge->notifyBrowseChanged(); });
    connect(session, &ListenerSession::favoritesChanged, this, [bridge] { bridge->notifyBrowseChanged(); });
    showPlayback();
}

void MediaSessionBinding::showPlayback()
{
    using Status = MediaSessionBridge::Status;
    const Status status = m_playback->isPlaying() ? Status::playing
        : m_playback->currentStation()            ? Status::paused
                                                  : Status::stopped;
    m_bridge->setPlayback(status, m_playback->volume());
}
