#pragma once

#include "services/player/media_player.h"
#include "services/player/mpv_handle.h"

#include <QPointer>

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

struct mpv_event;

// The player facade over the libmpv client API. The core is created and initialised off the UI
// thread; libmpv's wakeup callback only posts a queued call to the UI thread, which drains the event
// queue; every property write and command is asynchronous and its reply event resumes the waiting
// operation.
class MpvPlayer final : public MediaPlayer {
    Q_OBJECT
public:
    explicit MpvPlayer(const Config& config, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // The factory the engine uses in production.
    static std::unique_ptr<MediaPlayer> create(const Config& config);

    // The fixed configuration, for tests and the benchmark.
    // libmpv's demuxer cache: how far it reads ahead of the play position, in time and at most in
    // bytes, and what it keeps behind. libmpv keeps a stream's ICY titles with its packets and tells
    // one when playback reaches it, so the packets between the demuxer and the audio output must
    // stay: with nothing behind, no title is told. 1 MiB is about a minute of a 128 kbit/s stream.
    static constexpr int cacheAheadSeconds = 10;
    static constexpr qint64 demuxerAheadBytes = 8 * 1024 * 1024;
    static constexpr qint64 demuxerBackBytes = 1024 * 1024;
    static const QStringList& protocolWhitelist();
    // The value of `demuxer-lavf-o`: "protocol_whitelist=[http,https,...]".
    static QString demuxerLavfOptions();

    // Fails, without asking libmpv, for an address that is not http or https.
    QCoro::Task<Status> open(QString url, QStringList headers) override;
    QCoro::Task<Status> play() override;
    QCoro::Task<Status> pause() override;
    QCoro::Task<Status> stop() override;
    QCoro::Task<Status> seekTo(double seconds) override;
    QCoro::Task<Status> setVolume(double volume) override;
    QCoro::Task<Status> setProperty(QString name, QString value) override;
    Status observeMediaTitle(std::function<void(const QByteArray&)> callback) override;
    QCoro::Task<Result<QString>> readProperty(QString name) override;

    bool playing() const override;
    bool buffering() const override;
    VideoController* videoController() const override { return m_video; }
    Status dispose() override;

    // libmpv's answer to a request; trivially destructible on purpose (it crosses co_await).
    struct Reply {
        int error = 0;
        int64_t playlistEntryId = -1;
        // Where a property read puts its text; null for other requests.
        QString* text = nullptr;
    };

private:
    QCoro::Task<Status> setPaused(bool paused);
    class ReplyAwaiter;
    friend class ReplyAwaiter;
    class CoreAwaiter;
    friend class CoreAwaiter;

    static void configureCore(mpv_handle* handle, bool video);
    QCoro::Task<void> startCore(bool video);
    void attachCore(MpvHandle core);
    // Resumes operations that waited for the core; answers false when the player is gone.
    bool resumeCoreWaiters();
    Status unavailable() const;

    ReplyAwaiter setPropertyAsync(const char* name, int format, void* data);
    ReplyAwaiter commandAsync(const QStringList& args);
    ReplyAwaiter getPropertyAsync(const char* name, QString* text);
    QCoro::Task<Status> loadNow(QString url);
    Status failure(const char* what, int error) const;

    static void wakeup(void* context);
    void drainEvents();
    // Answers false when the player was destroyed by a listener of an event.
    bool handleEvent(const mpv_event& event);
    void resetEntryTracking();
    // Emits playingChanged and bufferingChanged for real changes; answers false when the player is gone.
    bool publishPlaying();
    void onRenderReadyChanged();

    // Made off the UI thread after construction; operations wait for it.
    MpvHandle m_core;
    bool m_coreFailed = false;
    std::vector<std::coroutine_handle<>> m_coreWaiters;
    VideoController* m_video = nullptr;
    bool m_disposed = false;
    std::atomic<bool> m_wakeupPending{false};

    uint64_t m_nextRequestId = 1;
    struct Waiter {
        std::coroutine_handle<> handle;
        Reply* slot;
    };
    std::unordered_map<uint64_t, Waiter> m_waiters;

    // What libmpv reported last (observed properties and file events).
    bool m_pause = false;
    bool m_pausedForCache = false;
    bool m_coreIdle = true;
    int64_t m_entry = -1;
    bool m_entryLoaded = false;
    bool m_entryBegun = false;
    // The playlist entry that our last open started (or, after a redirect or a failed entry of a
    // playlist, the next one libmpv starts). Entries of earlier loads never count as playing.
    std::optional<int64_t> m_expectedEntry;
    bool m_followNextEntry = false;
    bool m_publishedPlaying = false;
    bool m_publishedBuffering = true;

    std::function<void(const QByteArray&)> m_titleCallback;
    // In video mode loadfile waits for the render context (STACK-NOTES 5, pitfall 1).
    std::optional<QString> m_pendingUrl;
};
