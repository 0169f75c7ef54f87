#pragma once

#include <QObject>

class CatalogState;
class ListenerSession;
class MediaSessionBridge;
class PlaybackState;

// Keeps the system media session in step with playback and lets its buttons act on playback.
class MediaSessionBinding : public QObject {
    Q_OBJECT
public:
    MediaSessionBinding(MediaSessionBridge* bridge, PlaybackState* playback, CatalogState* catalog,
        ListenerSession* session, QObject* parent = nullptr);

private:
    void showPlayback();

    MediaSessionBridge* m_bridge;
    PlaybackState* m_playback;
};
