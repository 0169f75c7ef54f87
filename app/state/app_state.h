#pragma once

#include "models/now_playing.h"
#include "models/station.h"
#include "models/station_program.h"
#include "models/update_info.h"
#include "services/api/catalog_api.h"
#include "services/catalog/catalog_store.h"
#include "state/catalog_index.h"
#include "state/facet_list_model.h"
#include "state/state_timers.h"
#include "state/station_list_model.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <optional>

class ApiClient;
class CredentialStore;
class MediaSessionBridge;
class PreferenceStore;
class SelfUpdater;
class StationPlayer;
class VideoController;

// The one observable application model: every screen reads its fields and calls its operations, and
// `changed()` is emitted after each change. It lives on the UI thread and is the QML singleton
// `AppState` once the root has created it.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("services/player/video_controller.h")

    // Catalog and browsing
    Q_PROPERTY(StationListModel* stations READ stationsModel CONSTANT)
    Q_PROPERTY(StationListModel* filteredStations READ filteredStationsModel CONSTANT)
    Q_PROPERTY(StationListModel* popularStations READ popularStationsModel CONSTANT)
    Q_PROPERTY(StationListModel* newestStations READ newestStationsModel CONSTANT)
    Q_PROPERTY(FacetListModel* genreFacets READ genreFacetsModel CONSTANT)
    Q_PROPERTY(FacetListModel* countryFacets READ countryFacetsModel CONSTANT)
    Q_PROPERTY(QVariant stationOfTheDay READ stationOfTheDayValue NOTIFY changed)
    Q_PROPERTY(bool isCatalogBrowsing READ isCatalogBrowsing NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QVariant genreFilter READ genreFilterValue NOTIFY changed)
    Q_PROPERTY(QVariant countryFilter READ countryFilterValue NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    Q_PROPERTY(bool usingSeedCatalog READ usingSeedCatalog NOTIFY changed)
    Q_PROPERTY(QVariant catalogSyncedAt READ catalogSyncedAtValue NOTIFY changed)
    Q_PROPERTY(QVariant catalogRevision READ catalogRevisionValue NOTIFY changed)
    // Playback
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(double volumeBeforeMute READ volumeBeforeMute NOTIFY changed)
    Q_PROPERTY(QVariant playbackError READ playbackErrorValue NOTIFY changed)
    Q_PROPERTY(QVariantList watchStationIds READ watchStationIdList NOTIFY changed)
    Q_PROPERTY(QVariant currentProgramStationId READ currentProgramStationIdValue NOTIFY changed)
    Q_PROPERTY(QVariant currentStation READ currentStationValue NOTIFY changed)
    Q_PROPERTY(QVariant currentStationId READ currentStationIdValue NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QVariant mediaTitle READ mediaTitleValue NOTIFY changed)
    Q_PROPERTY(bool videoMode READ videoMode NOTIFY changed)
    // Binds the player's video to a video surface; null while the player has no video output.
    Q_PROPERTY(VideoController* videoController READ videoController NOTIFY changed)
    Q_PROPERTY(QVariant nowPlayingTrackLine READ nowPlayingTrackLineValue NOTIFY changed)
    Q_PROPERTY(QVariant nowPlayingArtworkUrl READ nowPlayingArtworkUrlValue NOTIFY changed)
    Q_PROPERTY(QVariant nowPlayingHost READ nowPlayingHostValue NOTIFY changed)
    Q_PROPERTY(QVariant nowPlayingProgramLine READ nowPlayingProgramLineValue NOTIFY changed)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)
    Q_PROPERTY(QVariant recordingPath READ recordingPathValue NOTIFY changed)
    // Listener
    Q_PROPERTY(QVariantList favoriteIds READ favoriteIdList NOTIFY changed)
    Q_PROPERTY(bool listenerSignedIn READ isListenerSignedIn NOTIFY changed)
    Q_PROPERTY(QVariant listenerId READ listenerIdValue NOTIFY changed)
    Q_PROPERTY(QVariant listenerName READ listenerNameValue NOTIFY changed)
    Q_PROPERTY(QVariant listenerEmail READ listenerEmailValue NOTIFY changed)
    Q_PROPERTY(QVariant listenerError READ listenerErrorValue NOTIFY changed)
    Q_PROPERTY(QVariant listenerNotice READ listenerNoticeValue NOTIFY changed)
    Q_PROPERTY(bool listenerBusy READ listenerBusy NOTIFY changed)
    Q_PROPERTY(bool applyingCloudSettings READ applyingCloudSettings NOTIFY changed)
    Q_PROPERTY(bool liveChatVisible READ liveChatVisible NOTIFY changed)
    Q_PROPERTY(QString presenceSid READ presenceSid NOTIFY changed)
    Q_PROPERTY(qint64 presenceCount READ presenceCount NOTIFY changed)
    Q_PROPERTY(QVariant localChatStationId READ localChatStationIdValue NOTIFY changed)
    // Schedule, auto-play, updates, recording, desktop
    Q_PROPERTY(bool scheduleEnabled READ scheduleEnabled NOTIFY changed)
    Q_PROPERTY(QVariant lastScheduleFireKey READ lastScheduleFireKeyValue NOTIFY changed)
    Q_PROPERTY(bool autoPlayEnabled READ autoPlayEnabled NOTIFY changed)
    Q_PROPERTY(QVariant autoPlayStationId READ autoPlayStationIdValue NOTIFY changed)
    Q_PROPERTY(QVariant autoPlayStationName READ autoPlayStationNameValue NOTIFY changed)
    Q_PROPERTY(bool autoPlayAttempted READ autoPlayAttempted NOTIFY changed)
    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled NOTIFY changed)
    Q_PROPERTY(bool updateReady READ updateReady NOTIFY changed)
    Q_PROPERTY(QVariant updateMessage READ updateMessageValue NOTIFY changed)
    Q_PROPERTY(QVariant pendingUpdate READ pendingUpdateValue NOTIFY changed)
    // The self-updater's `UpdatePhase` and its download progress (0..1).
    Q_PROPERTY(int updatePhase READ updatePhaseValue NOTIFY changed)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY changed)
    Q_PROPERTY(bool verifyingUpdates READ verifyingUpdates NOTIFY changed)
    Q_PROPERTY(QVariant recordingMessage READ recordingMessageValue NOTIFY changed)
    Q_PROPERTY(QString recordingFolder READ recordingFolder NOTIFY changed)
    Q_PROPERTY(bool startWithWindows READ startWithWindows NOTIFY changed)
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    Q_PROPERTY(bool launchTracked READ launchTracked NOTIFY changed)

public:
    // Called with each start-up step's fraction (clamped to 0..1) and label.
    using Progress = std::function<void(double, const QString&)>;

    // The periods of the playback timers; tests shorten them.
    struct PlaybackTiming {
        int listenMs = 60000;
        int nowPlayingMs = 25000;
        int recordingUiMs = 1000;
    };

    // `player` may be null where playback is not used (tests, benchmarks); the state never owns it.
    AppState(ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, StationPlayer* player,
        QObject* parent = nullptr);
    ~AppState() override;

    // The state alive in this process, or null; the QML singleton answers it.
    static AppState* shared();
    static void setShared(AppState* state);
    static AppState* create(QQmlEngine*, QJSEngine*);

    QCoro::Task<void> init(Progress progress);
    QCoro::Task<void> setLocale(QString code);
    void dispose();

    // Operations reachable from QML and from the automation hook.
    Q_INVOKABLE void setLocaleFromView(const QString& code);

    // Playback control. The view forms start the awaitable operations of the same meaning.
    QCoro::Task<void> play(Station station, std::optional<bool> video = std::nullopt);
    QCoro::Task<void> stopPlaybackAsync();
    QCoro::Task<void> togglePlayStop();
    QCoro::Task<void> togglePlayAsync();
    QCoro::Task<void> playFavoriteStation();
    QCoro::Task<void> playNextFavorite();
    QCoro::Task<void> toggleWatch(Station station);
    QCoro::Task<void> setVolumeAsync(double value);
    QCoro::Task<void> toggleMuteAsync();
    // A Station value or a station id.
    Q_INVOKABLE void play(const QVariant& stationOrId);
    Q_INVOKABLE void stopPlayback();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setVolume(double value);
    Q_INVOKABLE void toggleWatch(qint64 stationId);
    Q_INVOKABLE bool wantsWatch(const Station& station) const;
    std::optional<Station> autoPlayStation() const;
    void clearTransientPlaybackError();
    void setPlaybackTiming(PlaybackTiming timing) { m_playbackTiming = timing; }
    void setMediaSession(MediaSessionBridge* bridge) { m_mediaSession = bridge; }
    StationPlayer* player() const;
    std::optional<Station> currentStation() const;
    bool isPlaying() const;
    bool videoMode() const;
    VideoController* videoController() const;

    // Now playing: the service's answer, the programme on air and the lines the screens show.
    QCoro::Task<void> ensureCurrentProgram(qint64 stationId);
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

    // Favourites and the live chat's visibility.
    QCoro::Task<void> toggleFavorite(Station station);
    Q_INVOKABLE bool isFavorite(qint64 stationId) const { return m_favoriteIds.contains(stationId); }
    QCoro::Task<void> setLiveChatVisibleAsync(bool visible);
    Q_INVOKABLE void setLiveChatVisible(bool visible);

    // What the self-updater found and where it is; it reports through these as it works. The two
    // operations hand the offered release and the restart to it; without one they do nothing.
    void setUpdater(SelfUpdater* updater) { m_updater = updater; }
    Q_INVOKABLE void applyPendingUpdate();
    Q_INVOKABLE void relaunchAfterUpdate();
    void setPendingUpdate(std::optional<UpdateInfo> info);
    void setUpdaterStatus(UpdatePhase phase, double progress);
    void setUpdateReady(bool ready);
    std::optional<UpdateInfo> pendingUpdate() const { return m_pendingUpdate; }
    UpdatePhase updatePhase() const { return m_updatePhase; }
    double updateProgress() const { return m_updateProgress; }

    // Recording: an error text to show when starting failed, none on success.
    QCoro::Task<std::optional<QString>> startRecording();
    QCoro::Task<void> stopRecording();
    QCoro::Task<void> openRecordingFolder();
    bool isRecording() const;

    // Catalog: the local copy, the sync with the service and browsing.
    QCoro::Task<void> loadLocalCatalog();
    QCoro::Task<void> refresh(bool force = false, bool showLoading = true);
    QCoro::Task<void> refreshStationOfTheDay();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void search(const QString& text);
    // A text, or null/blank for none.
    Q_INVOKABLE void setGenreFilter(const QVariant& genre);
    Q_INVOKABLE void setCountryFilter(const QVariant& country);
    Q_INVOKABLE void openGenre(const QString& genre);
    Q_INVOKABLE void openCountry(const QString& country);
    Q_INVOKABLE void clearCatalogBrowse();
    // The station as a QML value, or null.
    Q_INVOKABLE QVariant station(qint64 id) const;
    bool isCatalogBrowsing() const;
    QList<CatalogFacet> genreFacetsDetailed() const { return m_genreFacets.facets(); }
    QList<CatalogFacet> countryFacetsDetailed() const { return m_countryFacets.facets(); }
    QList<Station> newestStations() const { return m_newestStations.stations(); }
    std::optional<Station> findStation(qint64 id) const;
    const QList<Station>& stations() const { return m_index.stations(); }
    const QList<Station>& filteredStations() const { return m_filteredStations.stations(); }
    const QList<Station>& popularStations() const { return m_popularStations.stations(); }
    std::optional<Station> stationOfTheDay() const { return m_stationOfTheDay; }
    CatalogApi& catalogApi() { return m_catalogApi; }
    CatalogStore& catalogStore() { return m_catalogStore; }

    QString query() const { return m_query; }
    std::optional<QString> genreFilter() const { return m_genreFilter; }
    std::optional<QString> countryFilter() const { return m_countryFilter; }
    bool loading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    bool offline() const { return m_offline; }
    bool usingSeedCatalog() const { return m_usingSeedCatalog; }
    std::optional<QDateTime> catalogSyncedAt() const { return m_catalogSyncedAt; }
    std::optional<QString> catalogRevision() const { return m_catalogRevision; }
    double volume() const { return m_volume; }
    double volumeBeforeMute() const { return m_volumeBeforeMute; }
    std::optional<QString> playbackError() const { return m_playbackError; }
    QSet<qint64> watchStationIds() const { return m_watchStationIds; }
    std::optional<qint64> currentProgramStationId() const { return m_currentProgramStationId; }
    QList<qint64> favoriteIds() const { return m_favoriteIds; }
    std::optional<qint64> listenerId() const { return m_listenerId; }
    std::optional<QString> listenerName() const { return m_listenerName; }
    std::optional<QString> listenerEmail() const { return m_listenerEmail; }
    std::optional<QString> listenerError() const { return m_listenerError; }
    std::optional<QString> listenerNotice() const { return m_listenerNotice; }
    bool listenerBusy() const { return m_listenerBusy; }
    bool applyingCloudSettings() const { return m_applyingCloudSettings; }
    bool liveChatVisible() const { return m_liveChatVisible; }
    QString presenceSid() const { return m_presenceSid; }
    qint64 presenceCount() const { return m_presenceCount; }
    std::optional<qint64> localChatStationId() const { return m_localChatStationId; }
    bool scheduleEnabled() const { return m_scheduleEnabled; }
    std::optional<QString> lastScheduleFireKey() const { return m_lastScheduleFireKey; }
    bool autoPlayEnabled() const { return m_autoPlayEnabled; }
    std::optional<qint64> autoPlayStationId() const { return m_autoPlayStationId; }
    std::optional<QString> autoPlayStationName() const { return m_autoPlayStationName; }
    bool autoPlayAttempted() const { return m_autoPlayAttempted; }
    bool autoUpdateEnabled() const { return m_autoUpdateEnabled; }
    bool updateReady() const { return m_updateReady; }
    std::optional<QString> updateMessage() const { return m_updateMessage; }
    bool verifyingUpdates() const { return m_verifyingUpdates; }
    std::optional<QString> recordingMessage() const { return m_recordingMessage; }
    QString recordingFolder() const { return m_recordingFolder; }
    bool startWithWindows() const { return m_startWithWindows; }
    QString locale() const { return m_locale; }
    bool launchTracked() const { return m_launchTracked; }

    // Signed in means exactly: the client's listener token, trimmed, is not empty.
    bool isListenerSignedIn() const;
    ApiClient* api() const { return m_api; }
    const StateTimers& timers() const { return m_timers; }

    // The fields that screens show, each under its own name; long lists as their counts.
    QJsonObject snapshot() const;

signals:
    void changed();

private:
    void notifyListeners() { emit changed(); }
    void onPlayerChanged();
    void syncListenTimer();
    void onListenTick();
    void syncNowPlayingPoll();
    QCoro::Task<void> refreshNowPlaying();
    QCoro::Task<void> loadCurrentProgram(qint64 stationId);
    void syncMediaSessionMetadata();
    void startRecordingUiTimer();
    QCoro::Task<void> restoreListenerToken();
    void toggleFavoriteLocal(qint64 stationId);
    QCoro::Task<void> persistFavorites();
    QCoro::Task<void> finishInitInBackground();

    void applyCatalog(CatalogIndex index, bool seed, bool offline, QList<Station> popular,
        std::optional<QString> revision, std::optional<Timestamp> syncedAt);
    void applyQueryFilter();
    void refreshStationOfTheDayLocal();
    QCoro::Task<void> applyIdMerges(QHash<qint64, qint64> merges);

    StationListModel* stationsModel() { return &m_stationsModel; }
    StationListModel* filteredStationsModel() { return &m_filteredStations; }
    StationListModel* popularStationsModel() { return &m_popularStations; }
    StationListModel* newestStationsModel() { return &m_newestStations; }
    FacetListModel* genreFacetsModel() { return &m_genreFacets; }
    FacetListModel* countryFacetsModel() { return &m_countryFacets; }
    QVariant stationOfTheDayValue() const;

    QVariant genreFilterValue() const;
    QVariant countryFilterValue() const;
    QVariant errorValue() const;
    QVariant catalogSyncedAtValue() const;
    QVariant catalogRevisionValue() const;
    QVariant playbackErrorValue() const;
    QVariantList watchStationIdList() const;
    QVariant currentProgramStationIdValue() const;
    QVariantList favoriteIdList() const;
    QVariant listenerIdValue() const;
    QVariant listenerNameValue() const;
    QVariant listenerEmailValue() const;
    QVariant listenerErrorValue() const;
    QVariant listenerNoticeValue() const;
    QVariant localChatStationIdValue() const;
    QVariant lastScheduleFireKeyValue() const;
    QVariant autoPlayStationIdValue() const;
    QVariant autoPlayStationNameValue() const;
    QVariant updateMessageValue() const;
    QVariant pendingUpdateValue() const;
    int updatePhaseValue() const { return m_updatePhase; }
    QVariant recordingMessageValue() const;
    QVariant currentStationValue() const;
    QVariant currentStationIdValue() const;
    QVariant mediaTitleValue() const;
    QVariant nowPlayingTrackLineValue() const;
    QVariant nowPlayingArtworkUrlValue() const;
    QVariant nowPlayingHostValue() const;
    QVariant nowPlayingProgramLineValue() const;
    QVariant recordingPathValue() const;

    ApiClient* m_api;
    PreferenceStore* m_prefs;
    CredentialStore* m_credentials;
    QPointer<StationPlayer> m_player;
    MediaSessionBridge* m_mediaSession = nullptr;
    SelfUpdater* m_updater = nullptr;
    PlaybackTiming m_playbackTiming;
    StateTimers m_timers;
    CatalogStore m_catalogStore;
    CatalogApi m_catalogApi;
    bool m_disposed = false;

    CatalogIndex m_index;
    StationListModel m_stationsModel;
    StationListModel m_filteredStations;
    StationListModel m_popularStations;
    StationListModel m_newestStations;
    FacetListModel m_genreFacets;
    FacetListModel m_countryFacets;
    std::optional<Station> m_stationOfTheDay;
    // The last filter's answer, reused while the query only grows.
    struct LastFilter {
        QString query;
        std::optional<QString> genre;
        std::optional<QString> country;
        QList<int> positions;
        bool valid = false;
    } m_lastFilter;

    QString m_query;
    std::optional<QString> m_genreFilter;
    std::optional<QString> m_countryFilter;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_offline = false;
    bool m_usingSeedCatalog = false;
    std::optional<QDateTime> m_catalogSyncedAt;
    std::optional<QString> m_catalogRevision;

    double m_volume = 0.8;
    double m_volumeBeforeMute = 0.8;
    std::optional<QString> m_playbackError;
    QSet<qint64> m_watchStationIds;
    std::optional<qint64> m_currentProgramStationId;
    std::optional<StationProgram> m_currentProgram;
    std::optional<NowPlayingInfo> m_nowPlaying;

    QList<qint64> m_favoriteIds;
    std::optional<qint64> m_listenerId;
    std::optional<QString> m_listenerName;
    std::optional<QString> m_listenerEmail;
    std::optional<QString> m_listenerError;
    std::optional<QString> m_listenerNotice;
    bool m_listenerBusy = false;
    bool m_applyingCloudSettings = false;
    bool m_liveChatVisible = true;
    QString m_presenceSid;
    qint64 m_presenceCount = 0;
    std::optional<qint64> m_localChatStationId;

    bool m_scheduleEnabled = true;
    std::optional<QString> m_lastScheduleFireKey;
    bool m_autoPlayEnabled = false;
    std::optional<qint64> m_autoPlayStationId;
    std::optional<QString> m_autoPlayStationName;
    bool m_autoPlayAttempted = false;
    bool m_autoUpdateEnabled = true;
    bool m_updateReady = false;
    std::optional<QString> m_updateMessage;
    std::optional<UpdateInfo> m_pendingUpdate;
    UpdatePhase m_updatePhase = UpdatePhase::Idle;
    double m_updateProgress = 0;
    bool m_verifyingUpdates = false;
    std::optional<QString> m_recordingMessage;
    QString m_recordingFolder;
    bool m_startWithWindows = false;
    QString m_locale = QStringLiteral("it");
    bool m_launchTracked = false;
};
