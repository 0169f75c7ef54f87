#pragma once

#include "models/catalog/station.h"
#include "state/playback/stream_reconnect.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QUrl>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class CatalogApi;
class CatalogState;
class ListenerSession;
class PreferenceStore;
class ScheduleState;
class StateTimers;
class StationPlayer;
class VideoController;

// What plays: the station, playing or paused, audio or video, the volume, and the playback error.
class PlaybackState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")
    Q_MOC_INCLUDE("services/player/video_controller.h")

    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(double volumeBeforeMute READ volumeBeforeMute NOTIFY volumeChanged)
    // Playing with the volume above silence.
    Q_PROPERTY(bool audible READ audible NOTIFY audibleChanged)
    Q_PROPERTY(QVariant playbackError READ playbackErrorValue NOTIFY playbackErrorChanged)
    Q_PROPERTY(QVariantList watchStationIds READ watchStationIdList NOTIFY watchStationIdsChanged)
    Q_PROPERTY(QVariant currentStation READ currentStationValue NOTIFY currentStationChanged)
    Q_PROPERTY(QVariant currentStationId READ currentStationIdValue NOTIFY currentStationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QVariant mediaTitle READ mediaTitleValue NOTIFY mediaTitleChanged)
    // The address that plays: the station's, or the entry of its playlist document.
    Q_PROPERTY(QVariant streamAddress READ streamAddressValue NOTIFY streamAddressChanged)
    // The output and the controller that binds its video to a surface change together.
    Q_PROPERTY(bool videoMode READ videoMode NOTIFY videoChanged)
    // Binds the player's video to a video surface; null while the player has no video output.
    Q_PROPERTY(VideoController* videoController READ videoController NOTIFY videoChanged)

public:
    PlaybackState(StationPlayer* player, PreferenceStore* prefs, CatalogApi* api, CatalogState* catalog,
        ListenerSession* session, ScheduleState* schedule, StateTimers* timers, QObject* parent = nullptr);

    // Reads the stored volume and the stations watched as video, and hands the volume to the player.
    void load();
    // The period of the listening report; tests shorten it.
    void setListenPeriod(int ms) { m_listenMs = ms; }
    // Stops observing the player.
    void detach();
    // Brings a lost stream back; cancelled by every stop, pause and play.
    StreamReconnect* reconnect() { return &m_reconnect; }

    // Plays `station`, as video when `video` says so, else as the listener last chose for it;
    // answers whether it plays.
    QCoro::Task<bool> playStation(Station station, std::optional<bool> video = std::nullopt);
    // A Station value or a station id.
    Q_INVOKABLE QCoro::QmlTask play(const QVariant& stationOrId);
    Q_INVOKABLE QCoro::QmlTask stopPlayback();
    QCoro::Task<void> stop();
    // Pauses or resumes the current station.
    Q_INVOKABLE QCoro::QmlTask togglePlay();
    // Stops while playing or reconnecting; resumes the current station; with none, plays the favourite
    // station.
    QCoro::Task<void> togglePlayStop();
    QCoro::Task<void> playFavoriteStation();
    QCoro::Task<void> playNextFavorite();
    QCoro::Task<void> playPreviousFavorite();
    // Resumes the paused station, or after a stop plays again the station that played last; with
    // neither, plays the favourite station. Playing, it changes nothing.
    QCoro::Task<void> resumeLastStation();
    // Carries out what a link asks; a link that asks nothing, or names a station neither the catalog
    // nor the service knows, changes nothing.
    QCoro::Task<void> openFromDeepLink(QUrl uri);
    Q_INVOKABLE QCoro::QmlTask toggleWatch(qint64 stationId);
    Q_INVOKABLE bool wantsWatch(const Station& station) const;
    Q_INVOKABLE QCoro::QmlTask setVolume(double value);
    // The same without announcing an edit: for a copy from the listener's account.
    QCoro::Task<void> applyVolume(double value);
    Q_INVOKABLE QCoro::QmlTask toggleMute();
    // Forgets an error once the listener is back, unless nothing plays.
    void clearTransientPlaybackError();

    StationPlayer* player() const;
    std::optional<Station> currentStation() const;
    bool isPlaying() const;
    bool videoMode() const;
    VideoController* videoController() const;
    std::optional<QString> mediaTitle() const;
    double volume() const { return m_volume; }
    double volumeBeforeMute() const { return m_volumeBeforeMute; }
    bool audible() const;
    std::optional<QString> playbackError() const { return m_playbackError; }
    QSet<qint64> watchStationIds() const { return m_watchStationIds; }

signals:
    void volumeChanged();
    void audibleChanged();
    void playbackErrorChanged();
    void watchStationIdsChanged();
    void currentStationChanged();
    void isPlayingChanged();
    void mediaTitleChanged();
    void streamAddressChanged();
    void videoChanged();
    // A station started playing after a request.
    void stationStarted(const Station& station);
    // The station played on for `seconds` more.
    void listened(const Station& station, int seconds);
    // The player changed what it plays or whether it plays.
    void playerStateChanged();
    // The listener set a volume, which the account's cloud settings carry (muting is not one).
    void cloudSettingsEdited();

private:
    QCoro::Task<void> changeVolume(double value);
    QCoro::Task<void> toggleWatchStation(Station station);
    QCoro::Task<void> pauseOrResume();
    QCoro::Task<void> playFavoriteAfter(int step);
    void onPlayerChanged();
    void setPlaybackError(std::optional<QString> error);
    void syncListenTimer();
    void onListenTick();

    QVariant playbackErrorValue() const;
    QVariantList watchStationIdList() const;
    QVariant currentStationValue() const;
    QVariant currentStationIdValue() const;
    QVariant mediaTitleValue() const;
    QVariant streamAddressValue() const;

    QPointer<StationPlayer> m_player;
    PreferenceStore* m_prefs;
    CatalogApi* m_api;
    CatalogState* m_catalog;
    ListenerSession* m_session;
    ScheduleState* m_schedule;
    StateTimers* m_timers;
    int m_listenMs = 60000;
    StreamReconnect m_reconnect;

    double m_volume = 0.8;
    double m_volumeBeforeMute = 0.8;
    std::optional<QString> m_playbackError;
    QSet<qint64> m_watchStationIds;
    // The station that started last, kept after a stop.
    std::optional<Station> m_lastStation;

    // What the player showed last, so that each signal fires only on a real change.
    std::optional<qint64> m_seenStationId;
    bool m_seenPlaying = false;
    std::optional<QString> m_seenMediaTitle;
    std::optional<QString> m_seenStreamAddress;
    bool m_seenVideoMode = false;
    QPointer<VideoController> m_seenVideoController;
    bool m_seenAudible = false;
};
