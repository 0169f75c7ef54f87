/*
 * Holds the parts of the application state by value and shows them to QML as constant pointers, so
 * a pointer once read stays good as long as the root lives, and news comes from the part's own
 * signals. The services come in as plain pointers, are shared with the parts and are not owned.
 * The owner builds the state, may set the timing and a media session, runs init() and ends with
 * dispose(). The order of the members is part of the design, since the parts point to one another.
 */
#pragma once

#include "services/api/catalog_api.h"
#include "services/catalog/catalog_store.h"
#include "services/directory/directory_api.h"
#include "state/catalog/catalog_state.h"
#include "state/chat_state.h"
#include "state/desktop/announcer.h"
#include "state/desktop/desktop_state.h"
#include "state/desktop/media_session_binding.h"
#include "state/desktop/title_notifications.h"
#include "state/desktop/tray_state.h"
#include "state/directory/directory_state.h"
#include "state/own_stations_state.h"
#include "state/passport_state.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/playback_state.h"
#include "state/playback/sleep_timer_state.h"
#include "state/playlists_state.h"
#include "state/recording/recording_state.h"
#include "state/schedule/schedule_state.h"
#include "state/scheduled_recording/scheduled_recording_state.h"
#include "state/session/cloud_settings_parts.h"
#include "state/session/listener_session.h"
#include "state/session/settings_state.h"
#include "state/songs/songs_state.h"
#include "state/sound/sound_state.h"
#include "state/state_timers.h"
#include "state/timeshift/timeshift_state.h"
#include "state/updates_state.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroTask>

#include <functional>
#include <memory>

// Only pointers to these types are kept here, so code that includes this header does not pull in
// theirs.
class ApiClient;
class CredentialStore;
class MediaSessionBridge;
class PreferenceStore;
class StationPlayer;

// The application state: a small root of focused parts, one per concern, each with its own change
// signals, so that a view binds to what it shows and wakes only when that changes. The root builds
// and wires the parts, runs the start-up and owns the timers. It lives on the UI thread.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application root")

    Q_PROPERTY(CatalogState* catalog READ catalog CONSTANT)
    Q_PROPERTY(PlaybackState* playback READ playback CONSTANT)
    Q_PROPERTY(StreamReconnect* reconnect READ reconnect CONSTANT)
    Q_PROPERTY(SleepTimerState* sleepTimer READ sleepTimer CONSTANT)
    Q_PROPERTY(TimeshiftState* timeshift READ timeshift CONSTANT)
    Q_PROPERTY(NowPlayingState* nowPlaying READ nowPlaying CONSTANT)
    Q_PROPERTY(RecordingState* recording READ recording CONSTANT)
    Q_PROPERTY(ListenerSession* session READ session CONSTANT)
    Q_PROPERTY(PassportState* passport READ passport CONSTANT)
    Q_PROPERTY(ChatState* chat READ chat CONSTANT)
    Q_PROPERTY(SettingsState* settings READ settings CONSTANT)
    Q_PROPERTY(SoundState* sound READ sound CONSTANT)
    Q_PROPERTY(ScheduleState* schedule READ schedule CONSTANT)
    Q_PROPERTY(ScheduledRecordingState* scheduledRecordings READ scheduledRecordings CONSTANT)
    Q_PROPERTY(UpdatesState* updates READ updates CONSTANT)
    Q_PROPERTY(DesktopState* desktop READ desktop CONSTANT)
    Q_PROPERTY(TrayState* tray READ tray CONSTANT)
    Q_PROPERTY(TitleNotifications* titleNotifications READ titleNotifications CONSTANT)
    Q_PROPERTY(OwnStationsState* ownStations READ ownStations CONSTANT)
    Q_PROPERTY(PlaylistsState* playlists READ playlists CONSTANT)
    Q_PROPERTY(Announcer* announcer READ announcer CONSTANT)
    Q_PROPERTY(DirectoryState* directory READ directory CONSTANT)
    Q_PROPERTY(SongsState* songs READ songs CONSTANT)
    Q_PROPERTY(bool launchTracked READ launchTracked NOTIFY launchTrackedChanged)

public:
    // Called with each start-up step's fraction (clamped to 0..1) and label.
    using Progress = std::function<void(double, const QString&)>;

    // The periods of the playback timers; tests shorten them.
    struct PlaybackTiming {
        // All periods are in milliseconds: 60000 makes one listening report a minute, and each
        // report adds its seconds to the station's passport stamp.
        int listenMs = 60000;
        int nowPlayingMs = 25000;
        int recordingUiMs = 1000;
        // How soon a title may come back on air without a new file when recordings split by title.
        int recordingSplitWindowMs = 10000;
        // Goes to the chat part, which sends the presence, and not to playback.
        int presenceMs = 20000;
    };

    // `player` may be null where playback is not used (tests, benchmarks); the state never owns it.
    AppState(ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, StationPlayer* player,
        QObject* parent = nullptr);
    // Does not run dispose(), so the owner calls that first if the player and the media session
    // are to be disposed.
    ~AppState() override;

    // Meant to run once: it connects the language change to the catalogue on its way, and a second
    // run would connect it twice. It completes once the local catalogue is loaded, before the
    // refresh has ended. `progress` may be empty.
    QCoro::Task<void> init(Progress progress);
    // Safe to repeat, as only the first call acts. The player may already be gone by then, but a
    // media session bridge that was set must still exist.
    void dispose();

    CatalogState* catalog() { return &m_catalog; }
    const CatalogState* catalog() const { return &m_catalog; }
    PlaybackState* playback() { return &m_playback; }
    const PlaybackState* playback() const { return &m_playback; }
    // This object belongs to the playback part, so its lifetime and its wiring are found there.
    StreamReconnect* reconnect() { return m_playback.reconnect(); }
    SleepTimerState* sleepTimer() { return &m_sleepTimer; }
    TimeshiftState* timeshift() { return &m_timeshift; }
    const SleepTimerState* sleepTimer() const { return &m_sleepTimer; }
    NowPlayingState* nowPlaying() { return &m_nowPlaying; }
    const NowPlayingState* nowPlaying() const { return &m_nowPlaying; }
    RecordingState* recording() { return &m_recording; }
    const RecordingState* recording() const { return &m_recording; }
    ListenerSession* session() { return &m_session; }
    const ListenerSession* session() const { return &m_session; }
    PassportState* passport() { return &m_passport; }
    const PassportState* passport() const { return &m_passport; }
    ChatState* chat() { return &m_chat; }
    const ChatState* chat() const { return &m_chat; }
    SettingsState* settings() { return &m_settings; }
    const SettingsState* settings() const { return &m_settings; }
    SoundState* sound() { return &m_sound; }
    const SoundState* sound() const { return &m_sound; }
    ScheduleState* schedule() { return &m_schedule; }
    const ScheduleState* schedule() const { return &m_schedule; }
    ScheduledRecordingState* scheduledRecordings() { return &m_scheduledRecordings; }
    UpdatesState* updates() { return &m_updates; }
    const UpdatesState* updates() const { return &m_updates; }
    DesktopState* desktop() { return &m_desktop; }
    const DesktopState* desktop() const { return &m_desktop; }
    TrayState* tray() { return &m_tray; }
    const TrayState* tray() const { return &m_tray; }
    TitleNotifications* titleNotifications() { return &m_titleNotifications; }
    const TitleNotifications* titleNotifications() const { return &m_titleNotifications; }
    OwnStationsState* ownStations() { return &m_ownStations; }
    DirectoryState* directory() { return &m_directory; }
    const DirectoryState* directory() const { return &m_directory; }
    const OwnStationsState* ownStations() const { return &m_ownStations; }
    PlaylistsState* playlists() { return &m_playlists; }
    const PlaylistsState* playlists() const { return &m_playlists; }
    Announcer* announcer() { return &m_announcer; }
    SongsState* songs() { return &m_songs; }
    const SongsState* songs() const { return &m_songs; }
    bool launchTracked() const { return m_launchTracked; }

    void setPlaybackTiming(PlaybackTiming timing);
    // Null takes the current bridge away. The bridge is kept as a plain pointer that dispose()
    // still calls, so pass null before destroying a bridge early.
    void setMediaSession(MediaSessionBridge* bridge);
    ApiClient* api() const { return m_api; }
    StationPlayer* player() const;
    CatalogApi& catalogApi() { return m_catalogApi; }
    CatalogStore& catalogStore() { return m_catalogStore; }
    const StateTimers& timers() const { return m_timers; }

    // Every part's fields under their own names; long lists as their counts, stations as their ids.
    QJsonObject snapshot() const;

signals:
    // Emitted at most once, since the flag never goes back to false.
    void launchTrackedChanged();

private:
    QCoro::Task<void> finishInitInBackground();
    // Runs when the catalogue reports merged station ids, and passes them to the session and then
    // to the schedule.
    QCoro::Task<void> applyIdMerges(QHash<qint64, qint64> merges);

    // The parts keep using the services handed to them, so these must outlive the state.
    ApiClient* m_api;
    PreferenceStore* m_prefs;
    // Becomes null by itself when the player is destroyed, which is what the checks in dispose()
    // rely on.
    QPointer<StationPlayer> m_player;
    MediaSessionBridge* m_mediaSession = nullptr;
    // Exists only while a bridge is set. It points to playback, catalogue, session and tray, and
    // dispose() drops it while they are still there.
    std::unique_ptr<MediaSessionBinding> m_mediaSessionBinding;
    // The timers, the store and the API stand above the parts that use them, so they are built
    // before those parts and destroyed after them.
    StateTimers m_timers;
    CatalogStore m_catalogStore;
    CatalogApi m_catalogApi;
    bool m_disposed = false;
    bool m_launchTracked = false;

    // From here on the order counts: members are built from top to bottom and destroyed from
    // bottom to top. A new part goes below everything whose address its constructor takes. A link
    // to a part further down is made in the constructor's body, by a setter, a handler or a
    // signal.
    SettingsState m_settings;
    SoundState m_sound;
    CatalogState m_catalog;
    PassportState m_passport;
    ListenerSession m_session;
    ScheduleState m_schedule;
    PlaybackState m_playback;
    ChatState m_chat;
    NowPlayingState m_nowPlaying;
    SleepTimerState m_sleepTimer;
    TimeshiftState m_timeshift;
    RecordingState m_recording;
    ScheduledRecordingState m_scheduledRecordings;
    UpdatesState m_updates;
    DesktopState m_desktop;
    TrayState m_tray;
    TitleNotifications m_titleNotifications;
    // Stands below the four parts it collects from. The session, further up, receives it through
    // setCloudSettings().
    CloudSettingsParts m_cloudSettings;
    OwnStationsState m_ownStations;
    PlaylistsState m_playlists;
    Announcer m_announcer;
    // Must stay above m_directory, which is built with its address.
    DirectoryApi m_directoryApi;
    DirectoryState m_directory;
    SongsState m_songs;
};
