#pragma once

#include "models/catalog/now_playing.h"
#include "models/catalog/station_program.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroTask>

#include <optional>

class CatalogApi;
class MediaSessionBridge;
class PlaybackState;
class StateTimers;

// What is on air on the playing station: the service's now-playing answer, the stream's own title
// and the programme of the station's schedule, as the lines the screens show.
class NowPlayingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(QVariant currentProgramStationId READ currentProgramStationIdValue NOTIFY nowPlayingChanged)
    Q_PROPERTY(QVariant nowPlayingTrackLine READ nowPlayingTrackLineValue NOTIFY nowPlayingChanged)
    Q_PROPERTY(QVariant nowPlayingArtworkUrl READ nowPlayingArtworkUrlValue NOTIFY nowPlayingChanged)
    Q_PROPERTY(QVariant nowPlayingHost READ nowPlayingHostValue NOTIFY nowPlayingChanged)
    Q_PROPERTY(QVariant nowPlayingProgramLine READ nowPlayingProgramLineValue NOTIFY nowPlayingChanged)

public:
    NowPlayingState(CatalogApi* api, PlaybackState* playback, StateTimers* timers, QObject* parent = nullptr);

    void setPollPeriod(int ms) { m_pollMs = ms; }
    void setMediaSession(MediaSessionBridge* bridge) { m_mediaSession = bridge; }

    // Loads the programme of `stationId` unless it is the one loaded.
    QCoro::Task<void> ensureCurrentProgram(qint64 stationId);
    QCoro::Task<void> loadCurrentProgram(qint64 stationId);
    // Asks the service now and then periodically while a catalog station plays; forgets everything
    // when nothing is loaded.
    void syncPoll();
    // Hands the playing station and its lines to the system's media session.
    void syncMediaSessionMetadata();

    static std::optional<StationProgram> pickCurrentProgram(
        const QList<StationProgram>& programs, const QDateTime& now = QDateTime::currentDateTime());
    static std::optional<QString> trackLine(
        const std::optional<QString>& streamTitle, const std::optional<NowPlayingInfo>& answer);
    static std::optional<QString> programLine(
        const std::optional<NowPlayingInfo>& answer, const std::optional<StationProgram>& program);
    static std::optional<QString> hostLine(
        const std::optional<NowPlayingInfo>& answer, const std::optional<StationProgram>& program);

    std::optional<QString> nowPlayingTrackLine() const;
    std::optional<QString> nowPlayingArtworkUrl() const;
    std::optional<QString> nowPlayingHost() const;
    std::optional<QString> nowPlayingProgramLine() const;
    std::optional<NowPlayingInfo> nowPlaying() const { return m_nowPlaying; }
    std::optional<StationProgram> currentProgram() const { return m_currentProgram; }
    std::optional<qint64> currentProgramStationId() const { return m_currentProgramStationId; }

signals:
    void nowPlayingChanged();

private:
    // The lines as the screens show them, to signal only when one of them changes.
    struct Shown {
        std::optional<qint64> programStationId;
        std::optional<QString> track, artwork, host, program;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;
    // Applies a change made by `change` and signals when what the screens show differs.
    template <typename F> void update(F&& change);
    QCoro::Task<void> refreshNowPlaying();

    QVariant currentProgramStationIdValue() const;
    QVariant nowPlayingTrackLineValue() const;
    QVariant nowPlayingArtworkUrlValue() const;
    QVariant nowPlayingHostValue() const;
    QVariant nowPlayingProgramLineValue() const;

    CatalogApi* m_api;
    PlaybackState* m_playback;
    StateTimers* m_timers;
    MediaSessionBridge* m_mediaSession = nullptr;
    int m_pollMs = 25000;
    std::optional<qint64> m_currentProgramStationId;
    std::optional<StationProgram> m_currentProgram;
    std::optional<NowPlayingInfo> m_nowPlaying;
};
