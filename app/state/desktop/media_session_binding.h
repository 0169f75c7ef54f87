#pragma once

#include <QObject>

class CatalogState;
class ListenerSession;
class MediaSessionBridge;
class PlaybackState;
class TrayState;

// Keeps the system media session in step with playback and lets its buttons act on playback and on
// the window. The session's play/pause pauses and resumes; the links keep their own play/stop toggle.
class MediaSessionBinding : public QObject {
    Q_OBJECT
public:
    MediaSessionBinding(MediaSessionBridge* bridge, PlaybackState* playback, CatalogState* catalog,
        ListenerSession* session, TrayState* tray, QObject* parent = nullptr);

private:
    void showPlayback();
    void showCanSkip();
    bool hasFavorites() const;

    MediaSessionBridge* m_bridge;
    PlaybackState* m_playback;
    CatalogState* m_catalog;
    ListenerSession* m_session;
};
