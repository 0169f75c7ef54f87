#pragma once

#include "services/media_session/media_session_bridge.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <memory>

// The media session over MPRIS2 on the D-Bus session bus ("org.mpris.MediaPlayer2.vellora"): the
// shell's media controls and the media keys see what plays and drive playback through it.
class MprisBridge : public QObject, public MediaSessionBridge {
    Q_OBJECT
public:
    static const QString serviceName;
    static const QString objectPath;

    // Null when the bus cannot be reached or the name is taken.
    static std::unique_ptr<MprisBridge> create(QDBusConnection bus = QDBusConnection::sessionBus());
    ~MprisBridge() override;

    void bindControls(Controls controls) override;
    void bindBrowse(QObject* source) override;
    void notifyBrowseChanged() override;
    void setMetadata(
        const QString& artworkUrl, const QString& subtitle, const QString& title, const QString& stationName) override;
    void setPlayback(Status status, double volume) override;
    void setCanSkip(bool canSkip) override;
    void dispose() override;

    const Controls& controls() const { return m_controls; }
    QString playbackStatus() const;
    QVariantMap metadata() const { return m_metadata; }
    double volume() const { return m_volume; }
    bool canSkip() const { return m_canSkip; }

private:
    explicit MprisBridge(QDBusConnection bus);
    void announce(const QVariantMap& changed);

    QDBusConnection m_bus;
    bool m_registered = false;
    Controls m_controls;
    Status m_status = Status::stopped;
    double m_volume = 0;
    bool m_canSkip = false;
    QVariantMap m_metadata;
};
