/*
 * Drives one libmpv core from the UI thread without blocking it. The constructor starts the core's
 * creation in the background, and operations called earlier wait in m_coreWaiters. An awaited
 * request gets an id and its coroutine sleeps in m_waiters under it, until drainEvents, queued by
 * libmpv's wakeup callback, delivers the reply. Playlist entry ids tie events to the stream opened
 * last, so late events of a replaced one do not count. Resumed coroutines and signal handlers may
 * delete the player, which is why code after them checks a QPointer before it touches a member.
 */
#include "services/player/mpv_player.h"

#include "services/player/mpv_names.h"
#include "services/player/video_controller.h"
#include "util/log_categories.h"
#include "util/web_address.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QTimer>
#include <QUrl>

#include <mpv/client.h>

#include <cstring>
#include <vector>

namespace {

// These numbers come back as reply_userdata of property changes. They may equal request ids
// without a clash, since replies are other event types and are looked up in m_waiters.
enum Observation : uint64_t { ObservePause = 1, ObservePausedForCache, ObserveCoreIdle, ObserveMediaTitle };

// Prefixes must match exactly, and FFmpeg's lines count just when they begin with its tcp tag:
// "ffmpeg" with "tcp: ..." passes, "ffmpeg" with "http: ..." does not.
bool isErrorModule(const char* prefix, const char* text)
{
    for (const char* p : MpvNames::logErrorPrefixes) {
        if (std::strcmp(prefix, p) == 0)
            return true;
    }
    return std::strcmp(prefix, MpvNames::logPrefixFfmpeg) == 0
        && std::strncmp(text, MpvNames::logFfmpegTcp, std::strlen(MpvNames::logFfmpegTcp)) == 0;
}

bool isAudioOutModule(const char* prefix)
{
    // "ao" and "ao/alsa" match, "aox" does not. Reading prefix[length] stays within the string,
    // because the comparison before it has shown that at least that many characters exist.
    const std::size_t length = std::strlen(MpvNames::logPrefixAudioOut);
    return std::strncmp(prefix, MpvNames::logPrefixAudioOut, length) == 0
        && (prefix[length] == '\0' || prefix[length] == '/');
}

// A property without a value arrives in another format; its data is then not read and the flag
// counts as false.
bool flagValue(const mpv_event_property& property)
{
    return property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data) != 0;
}

// A refusal is logged and creation goes on, so a misspelt option name shows nowhere but in the
// log.
void setOption(mpv_handle* handle, const char* name, const QByteArray& value)
{
    const int error = mpv_set_option_string(handle, name, value.constData());
    if (error < 0)
        qCWarning(lcPlayer) << "libmpv refused option" << name << "=" << value << ":" << mpv_error_string(error);
}

} // namespace

// Suspends an operation until libmpv answers its request; the answer is written into the awaiter,
// which lives in the suspended coroutine's frame.
class MpvPlayer::ReplyAwaiter {
public:
    ReplyAwaiter(MpvPlayer* player, uint64_t id, int submitError, QString* text = nullptr)
        : m_player(player)
        , m_id(id)
    {
        m_reply.text = text;
        // libmpv did not take the request, so no reply will ever come. The awaiter is ready at
        // once and hands out the error instead of suspending for good.
        if (submitError < 0) {
            m_ready = true;
            m_reply.error = submitError;
        }
    }

    bool await_ready() const noexcept { return m_ready; }
    // The request was sent before this entry exists, yet its reply cannot be missed: replies are
    // handled by drainEvents on this same thread. That holds as long as nothing returns to the
    // event loop between sending and co_await.
    void await_suspend(std::coroutine_handle<> handle) { m_player->m_waiters[m_id] = Waiter{handle, &m_reply}; }
    // Reads the awaiter's own copy and not the player, which may be gone when the coroutine
    // resumes after a dispose.
    Reply await_resume() const noexcept { return m_reply; }

private:
    MpvPlayer* m_player;
    uint64_t m_id;
    bool m_ready = false;
    Reply m_reply;
};

// What a stream's own documents (HLS manifests, their segments and keys) may open inside FFmpeg:
// http and https with what they run on (tcp, tls, and httpproxy for a proxy's tunnel), crypto for
// AES-128 segments, data for bytes written into the manifest itself. Nothing that reaches this
// machine's files or devices (file, pipe, fd, concat, subfile), and no udp or rtp: a fetched SDP
// description would have the program listen on every interface at ports it names.
const QStringList& MpvPlayer::protocolWhitelist()
{
    static const QStringList names{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("tcp"),
        QStringLiteral("tls"), QStringLiteral("crypto"), QStringLiteral("data"), QStringLiteral("httpproxy")};
    return names;
}

// Commas separate entries in this libmpv option, so the brackets keep the list together as one
// value: protocol_whitelist=[http,https,tcp,...].
QString MpvPlayer::demuxerLavfOptions()
{
    return QStringLiteral("protocol_whitelist=[") + protocolWhitelist().join(QLatin1Char(',')) + QLatin1Char(']');
}

std::unique_ptr<MediaPlayer> MpvPlayer::create(const Config& config)
{
    return std::make_unique<MpvPlayer>(config);
}

// Waits until the core exists, failed, or the player was disposed.
class MpvPlayer::CoreAwaiter {
public:
    explicit CoreAwaiter(MpvPlayer* player)
        : m_player(player)
    {
    }
    // A failed or disposed player counts as ready too, because nothing would resume an operation
    // parked after that. Callers must therefore check m_disposed and m_core again after the wait.
    bool await_ready() const noexcept { return m_player->m_core || m_player->m_coreFailed || m_player->m_disposed; }
    void await_suspend(std::coroutine_handle<> handle) { m_player->m_coreWaiters.push_back(handle); }
    // Touches nothing, since the player may have been deleted during the wait.
    void await_resume() const noexcept { }

private:
    MpvPlayer* m_player;
};

MpvPlayer::MpvPlayer(const Config& config, QObject* parent)
    : MediaPlayer(parent)
{
    if (config.video) {
        // Made without a core, which attachCore supplies later. It has to exist before startCore
        // so that attachCore finds it.
        m_video = new VideoController(nullptr, this);
        connect(m_video, &VideoController::renderReadyChanged, this, &MpvPlayer::onRenderReadyChanged);
    }
    startCore(config.video);
}

// Runs on the creation thread between mpv_create and mpv_initialize, possibly after the player is
// gone, so it must use no member of an instance.
void MpvPlayer::configureCore(mpv_handle* handle, bool video)
{
    using namespace MpvNames;
    setOption(handle, optTitle, "VELLORA");
    // Video goes only to the render API: libmpv's default would open a window of its own when the
    // render context is missing.
    setOption(handle, optVo, video ? voLibmpv : voNull);
    // Without a video output no video track is selected, so pictures in a stream cost no decoding.
    // With one, frames are decoded in software.
    if (!video)
        setOption(handle, optVid, no);
    else
        setOption(handle, optHwdec, no);
    // libmpv's defaults read an hour ahead and keep 50 MiB behind; a live stream that never ends
    // fills them for hours.
    setOption(handle, optCacheSecs, QByteArray::number(cacheAheadSeconds));
    // The byte limit works beside the limit in seconds: read-ahead pauses at whichever is reached
    // first.
    setOption(handle, optDemuxerMaxBytes, QByteArray::number(demuxerAheadBytes));
    setOption(handle, optDemuxerMaxBackBytes, QByteArray::number(demuxerBackBytes));
    // Otherwise the unused part of the read-ahead would be kept behind the play position.
    setOption(handle, optDemuxerDonateBuffer, no);
    setOption(handle, optDemuxerLavfO, demuxerLavfOptions().toUtf8());
    // libmpv takes any certificate unless told otherwise; a stream over TLS is checked like the service.
    setOption(handle, optTlsVerify, yes);
    // A playlist from the network may name only network addresses: a local path or a file:// entry
    // would be opened by libmpv's own file layer, which FFmpeg's whitelist does not govern.
    setOption(handle, optLoadUnsafePlaylists, no);
    // The system's audio output, unless the environment names one (tests use "null"); a machine
    // without a sound device still plays.
    const QByteArray ao = qgetenv("VELLORA_MPV_AO").trimmed();
    if (!ao.isEmpty())
        setOption(handle, optAo, ao);
    setOption(handle, optAudioFallbackToNull, yes);
    setOption(handle, optAudioClientName, "Vellora");
    // Keeps the core running with nothing loaded, as it is before the first open and after a stop.
    setOption(handle, optIdle, yes);
    setOption(handle, optTerminal, no);
    setOption(handle, optYtdl, no);
    // No scripts at all: each built-in one would run its own Lua thread.
    setOption(handle, optLoadScripts, no);
    setOption(handle, optOsc, no);
    setOption(handle, optLoadStatsOverlay, no);
    setOption(handle, optLoadOsdConsole, no);
    setOption(handle, optLoadAutoProfiles, no);
    setOption(handle, optInputDefaultBindings, no);
}

// Nobody awaits this task; it runs on by itself after the constructor has returned.
QCoro::Task<void> MpvPlayer::startCore(bool video)
{
    QPointer<MpvPlayer> self(this);
    // Captures just the flag, not the player, which may be deleted while the other thread works.
    auto creation = createMpvCore([video](mpv_handle* handle) { configureCore(handle, video); });
    mpv_handle* raw = co_await creation;
    // Adopted at once, so that a core nobody wants any more is terminated.
    MpvHandle core = raw ? adoptMpvHandle(raw) : nullptr;
    // The pointer is tested first because m_disposed is a member. Leaving here drops the last
    // reference to the core; the parked operations were already taken over by dispose.
    if (!self || m_disposed)
        co_return;
    if (!core) {
        qCCritical(lcPlayer) << "libmpv could not create a player";
        m_coreFailed = true;
    } else {
        attachCore(std::move(core));
    }
    // Needed after a failure as well, so that parked operations end with an error and do not wait
    // forever.
    resumeCoreWaiters();
}

// Sets up the events the player depends on and shares the core with the video controller. The
// wakeup callback comes last, when everything that drainEvents uses is in place.
void MpvPlayer::attachCore(MpvHandle core)
{
    m_core = std::move(core);
    mpv_handle* handle = m_core.get();
    mpv_request_log_messages(handle, MpvNames::logLevelError);
    mpv_observe_property(handle, ObservePause, MpvNames::propPause, MPV_FORMAT_FLAG);
    mpv_observe_property(handle, ObservePausedForCache, MpvNames::propPausedForCache, MPV_FORMAT_FLAG);
    mpv_observe_property(handle, ObserveCoreIdle, MpvNames::propCoreIdle, MPV_FORMAT_FLAG);
    // Catches up on an observeMediaTitle call made before the core existed.
    if (m_titleCallback)
        mpv_observe_property(handle, ObserveMediaTitle, MpvNames::propMediaTitle, MPV_FORMAT_STRING);
    if (m_video)
        m_video->attach(m_core);
    mpv_set_wakeup_callback(handle, &MpvPlayer::wakeup, this);
}

// Returns false when one of the resumed operations deleted the player.
bool MpvPlayer::resumeCoreWaiters()
{
    QPointer<MpvPlayer> self(this);
    // Moved out first, since a resumed coroutine may start another operation and change
    // m_coreWaiters during the loop.
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_coreWaiters, {});
    for (std::coroutine_handle<> waiter : waiters) {
        if (!self)
            return false;
        waiter.resume();
    }
    return self;
}

Status MpvPlayer::unavailable() const
{
    return Status::failure(m_disposed ? QStringLiteral("player disposed") : QStringLiteral("libmpv unavailable"));
}

MpvPlayer::~MpvPlayer()
{
    (void)dispose();
}

Status MpvPlayer::dispose()
{
    // The destructor calls this again after an explicit dispose.
    if (m_disposed)
        return statusOk();
    // Set before anything else, so that operations started or resumed from now on fail instead of
    // sending requests.
    m_disposed = true;
    m_pendingUrl.reset();
    if (m_core) {
        // After this returns libmpv calls no more into this object.
        mpv_set_wakeup_callback(m_core.get(), nullptr, nullptr);
        // The video renderer may keep the core alive a little longer; the sound ends now.
        const char* stop[] = {MpvNames::cmdStop, nullptr};
        mpv_command_async(m_core.get(), 0, stop);
    }
    // Waiting operations finish with a failure, later, once nobody can touch this object any more.
    std::vector<std::coroutine_handle<>> waiting = std::exchange(m_coreWaiters, {});
    for (auto& [id, waiter] : m_waiters) {
        // Written now, while the suspended frames still exist; each coroutine reads it when it
        // resumes.
        waiter.slot->error = MPV_ERROR_UNINITIALIZED;
        waiting.push_back(waiter.handle);
    }
    // Every handle now sits in the local list, and one left here could be resumed a second time,
    // which is undefined behaviour.
    m_waiters.clear();
    if (QCoreApplication::instance()) {
        // Resumed from the event loop and not here, because this may be the destructor. The
        // application is the context object, since a timer bound to the player would be cancelled
        // with it.
        for (std::coroutine_handle<> h : waiting)
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
    }
    if (m_video)
        m_video->detach();
    // Gives up the player's share. The core is terminated when its last owner lets go, off the UI
    // thread while the application runs.
    m_core.reset();
    return statusOk();
}

// Called on libmpv's own threads, where calling back into libmpv is not allowed. It touches
// nothing but the pending flag and queues the work; dispose removes the callback before the object
// goes away.
void MpvPlayer::wakeup(void* context)
{
    auto* self = static_cast<MpvPlayer*>(context);
    // One queued drain at a time: a burst of events costs one call on the UI thread.
    if (!self->m_wakeupPending.exchange(true))
        QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents()
{
    // Cleared before the loop: an event that arrives during it queues another drain. Cleared
    // afterwards, an event landing between the last poll and the reset would lie unnoticed until
    // the next one.
    m_wakeupPending = false;
    QPointer<MpvPlayer> self(this);
    // Handling an event can delete or dispose the player, so both are checked on each round.
    while (self && m_core) {
        // A timeout of 0 returns at once. The event's memory is valid until the next call on this
        // handle, so handlers copy what they keep.
        mpv_event* event = mpv_wait_event(m_core.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (!handleEvent(*event))
            return;
    }
}

// Returns false when the player was deleted while the event was handled; the caller must then
// touch no member.
bool MpvPlayer::handleEvent(const mpv_event& event)
{
    QPointer<MpvPlayer> self(this);
    switch (event.event_id) {
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY: {
        auto it = m_waiters.find(event.reply_userdata);
        // No waiter means nobody awaits this reply, as with the track selection sent by
        // onRenderReadyChanged.
        if (it == m_waiters.end())
            return true;
        // Copied and erased before the resume, because the coroutine may send new requests, which
        // change the map, or delete the player.
        Waiter waiter = it->second;
        m_waiters.erase(it);
        waiter.slot->error = event.error;
        if (event.event_id == MPV_EVENT_GET_PROPERTY_REPLY && event.error >= 0 && waiter.slot->text) {
            // The text goes straight into the QString in readProperty's frame, which stays alive
            // while that coroutine is suspended.
            const auto& property = *static_cast<mpv_event_property*>(event.data);
            if (property.format == MPV_FORMAT_STRING)
                *waiter.slot->text = QString::fromUtf8(*static_cast<char**>(property.data));
        }
        if (event.event_id == MPV_EVENT_COMMAND_REPLY && event.error >= 0 && event.data) {
            // loadfile answers with a map that holds the id of the new playlist entry. loadNow
            // needs it to tell this stream's events from those of the one it replaced.
            const mpv_node& result = static_cast<mpv_event_command*>(event.data)->result;
            if (result.format == MPV_FORMAT_NODE_MAP) {
                for (int i = 0; i < result.u.list->num; ++i) {
                    if (std::strcmp(result.u.list->keys[i], MpvNames::resultPlaylistEntryId) == 0
                        && result.u.list->values[i].format == MPV_FORMAT_INT64)
                        waiter.slot->playlistEntryId = result.u.list->values[i].u.int64;
                }
            }
        }
        // Runs the waiting operation synchronously up to its next suspension or its end. Its
        // frame, and with it waiter.slot, may be gone afterwards.
        waiter.handle.resume();
        return self;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto& property = *static_cast<mpv_event_property*>(event.data);
        switch (event.reply_userdata) {
        case ObservePause:
            m_pause = flagValue(property);
            break;
        case ObservePausedForCache:
            m_pausedForCache = flagValue(property);
            break;
        case ObserveCoreIdle:
            // Without a value the core counts as idle, unlike the two flags above, which then
            // count as false.
            m_coreIdle = property.format == MPV_FORMAT_NONE || flagValue(property);
            break;
        case ObserveMediaTitle:
            // libmpv passes a stream's title bytes through as they came, in whatever encoding.
            if (property.format == MPV_FORMAT_STRING && m_titleCallback)
                m_titleCallback(QByteArray(*static_cast<char**>(property.data)));
            // The title callback is foreign code and may have deleted the player.
            if (!self)
                return false;
            break;
        default:
            break;
        }
        // Called for any observed change; it emits nothing unless the derived state differs from
        // what was last published.
        return publishPlaying();
    }
    case MPV_EVENT_START_FILE: {
        m_entry = static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id;
        m_entryLoaded = false;
        m_entryBegun = false;
        // Adopts this entry as the opened stream when its id was not known beforehand: the
        // loadfile reply carried none, or the previous entry handed over to the next.
        if (m_followNextEntry) {
            m_expectedEntry = m_entry;
            m_followNextEntry = false;
        }
        return publishPlaying();
    }
    case MPV_EVENT_FILE_LOADED:
        m_entryLoaded = true;
        return publishPlaying();
    case MPV_EVENT_PLAYBACK_RESTART: {
        // From here on an idle core no longer counts as buffering.
        m_entryBegun = true;
        if (!publishPlaying())
            return false;
        // libmpv sends this event after a seek too, so playbackBegan can come more than once for
        // one stream.
        if (m_expectedEntry && m_entry == *m_expectedEntry) {
            QPointer<MpvPlayer> self(this);
            emit playbackBegan();
            return self;
        }
        return true;
    }
    case MPV_EVENT_END_FILE: {
        // Whether the stream was lost is worked out first, because the steps below clear
        // m_entryBegun and may move m_expectedEntry to another entry.
        const auto& end = *static_cast<mpv_event_end_file*>(event.data);
        // A live stream has no end of its own: an end after its output began is a lost connection.
        const bool lost = m_expectedEntry && end.playlist_entry_id == *m_expectedEntry
            && end.playlist_entry_id == m_entry && m_entryBegun
            && (end.reason == MPV_END_FILE_REASON_EOF || end.reason == MPV_END_FILE_REASON_ERROR);
        if (end.playlist_entry_id == m_entry) {
            m_entryLoaded = false;
            m_entryBegun = false;
        }
        // A playlist that expands, or an entry of it that fails, hands over to the next entry;
        // a stop or a replacement does not.
        if (m_expectedEntry && end.playlist_entry_id == *m_expectedEntry && end.reason != MPV_END_FILE_REASON_STOP
            && end.reason != MPV_END_FILE_REASON_QUIT) {
            // Example: entry 5 is a playlist and ends with a redirect to inserted entry 6.
            // m_expectedEntry becomes 6, and playing() turns true once 6 is loaded and not paused.
            // If 6 then fails, its id leads nowhere, so the next entry to start is adopted.
            if (end.reason == MPV_END_FILE_REASON_REDIRECT && end.playlist_insert_id > 0)
                m_expectedEntry = end.playlist_insert_id;
            else
                m_followNextEntry = true;
        }
        // Published before playbackEnded, so that its handlers find playing() already false.
        if (!publishPlaying())
            return false;
        if (lost)
            emit playbackEnded();
        return self;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto& message = *static_cast<mpv_event_log_message*>(event.data);
        // Requesting level "error" also delivers fatal lines; those are dropped here.
        if (std::strcmp(message.level, MpvNames::logLevelError) != 0)
            return self;
        // A line goes to one signal at most, and the first match wins.
        if (std::strcmp(message.prefix, MpvNames::logPrefixRecorder) == 0)
            emit recordingWriteFailed(QString::fromUtf8(message.text));
        else if (isAudioOutModule(message.prefix))
            emit outputFailed(QString::fromUtf8(message.text));
        else if (isErrorModule(message.prefix, message.text))
            emit errorLine(QString::fromUtf8(message.text));
        return self;
    }
    default:
        return true;
    }
}

bool MpvPlayer::playing() const
{
    // Example: while entry 3 plays, open() empties m_expectedEntry and this turns false at once,
    // though 3 is still loaded. It is true again when the new entry, say 4, is expected, started
    // and loaded with pause off.
    return m_expectedEntry && m_entry == *m_expectedEntry && m_entryLoaded && !m_pause;
}

bool MpvPlayer::buffering() const
{
    // The core is idle during a pause as well, so idleness counts just until output has begun;
    // later on paused-for-cache alone decides.
    return m_pausedForCache || (m_coreIdle && !m_entryBegun);
}

// Turns the raw flags into change signals. Returns false when a handler deleted the player.
bool MpvPlayer::publishPlaying()
{
    QPointer<MpvPlayer> self(this);
    const bool nowBuffering = buffering();
    if (nowBuffering != m_publishedBuffering) {
        // Stored before the signal, so that a handler which leads back here does not emit the same
        // change again.
        m_publishedBuffering = nowBuffering;
        emit bufferingChanged(nowBuffering);
        if (!self)
            return false;
    }
    // Worked out after the handlers above have run, so it includes what they changed.
    const bool nowPlaying = playing();
    if (nowPlaying != m_publishedPlaying) {
        m_publishedPlaying = nowPlaying;
        emit playingChanged(nowPlaying);
    }
    return self;
}

// Detaches the player from the current stream: playing() is false from here on, and that stream's
// late events no longer cause playbackBegan or playbackEnded. m_entry stays, as it follows libmpv
// and not the request.
void MpvPlayer::resetEntryTracking()
{
    m_expectedEntry.reset();
    m_followNextEntry = false;
}

Status MpvPlayer::failure(const char* what, int error) const
{
    // Gives texts such as "pause: property unavailable".
    return Status::failure(QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(mpv_error_string(error)));
}

MpvPlayer::ReplyAwaiter MpvPlayer::setPropertyAsync(const char* name, int format, void* data)
{
    const uint64_t id = m_nextRequestId++;
    if (m_disposed || !m_core)
        return ReplyAwaiter(this, id, MPV_ERROR_UNINITIALIZED);
    // libmpv copies the value before it returns, so callers may pass the address of a local
    // variable.
    return ReplyAwaiter(
        this, id, mpv_set_property_async(m_core.get(), id, name, static_cast<mpv_format>(format), data));
}

// `text` is filled when the reply arrives, so it must outlive the wait; readProperty keeps it in
// its coroutine frame.
MpvPlayer::ReplyAwaiter MpvPlayer::getPropertyAsync(const char* name, QString* text)
{
    const uint64_t id = m_nextRequestId++;
    if (m_disposed || !m_core)
        return ReplyAwaiter(this, id, MPV_ERROR_UNINITIALIZED);
    return ReplyAwaiter(this, id, mpv_get_property_async(m_core.get(), id, name, MPV_FORMAT_STRING), text);
}

MpvPlayer::ReplyAwaiter MpvPlayer::commandAsync(const QStringList& args)
{
    const uint64_t id = m_nextRequestId++;
    if (m_disposed || !m_core)
        return ReplyAwaiter(this, id, MPV_ERROR_UNINITIALIZED);
    // Owns the UTF-8 bytes that argv points to; argv itself must end with a null pointer.
    std::vector<QByteArray> storage;
    storage.reserve(args.size());
    std::vector<const char*> argv;
    for (const QString& a : args) {
        storage.push_back(a.toUtf8());
        argv.push_back(storage.back().constData());
    }
    argv.push_back(nullptr);
    // libmpv copies the arguments before this returns.
    return ReplyAwaiter(this, id, mpv_command_async(m_core.get(), id, argv.data()));
}

// Prepares the headers and the pause state, then loads, or leaves the address for later when video
// has no surface yet. The arguments are taken by value because the coroutine can outlive the
// caller's variables.
QCoro::Task<Status> MpvPlayer::open(QString url, QStringList headers)
{
    // Station addresses come from the network; libmpv would open a local path, file:// or one of
    // its own schemes (fd://, av://, lavf://) for any client without asking.
    if (!WebAddress::isWebAddress(QUrl(url)))
        co_return Status::failure(QStringLiteral("not a web address"));
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return unavailable();
    // An address still waiting for a surface is replaced by this one.
    m_pendingUrl.reset();
    resetEntryTracking();
    // Reports the old stream as no longer playing before any request for the new one is sent.
    if (!publishPlaying())
        co_return Status::failure(QStringLiteral("player disposed"));

    // Passed as an array and not as one string, which libmpv would split at commas: "Accept:
    // audio/aac, audio/mpeg" would become two headers.
    std::vector<QByteArray> storage;
    storage.reserve(headers.size());
    std::vector<mpv_node> values(headers.size());
    for (qsizetype i = 0; i < headers.size(); ++i) {
        storage.push_back(headers[i].toUtf8());
        values[i].format = MPV_FORMAT_STRING;
        values[i].u.string = const_cast<char*>(storage.back().constData());
    }
    mpv_node_list list{static_cast<int>(values.size()), values.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    // Sent even for an empty list, which clears the previous stream's headers. It has to take
    // effect before the load, when the connection is made.
    auto headersSet = setPropertyAsync(MpvNames::propHttpHeaderFields, MPV_FORMAT_NODE, &node);
    const Reply headersReply = co_await headersSet;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (headersReply.error < 0)
        co_return failure(MpvNames::propHttpHeaderFields, headersReply.error);

    // libmpv keeps its pause flag from one stream to the next, so a stream opened after pause()
    // would otherwise stay silent.
    int paused = 0;
    auto unpause = setPropertyAsync(MpvNames::propPause, MPV_FORMAT_FLAG, &paused);
    const Reply pauseReply = co_await unpause;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (pauseReply.error < 0)
        co_return failure(MpvNames::propPause, pauseReply.error);

    // Success here means the address was accepted; onRenderReadyChanged loads it when the surface
    // is ready. Headers and pause are already set, so the load itself is all that remains.
    if (m_video && !m_video->renderReady()) {
        m_pendingUrl = url;
        co_return statusOk();
    }
    co_return co_await loadNow(std::move(url));
}

QCoro::Task<Status> MpvPlayer::loadNow(QString url)
{
    QPointer<MpvPlayer> self(this);
    const QStringList args{
        QString::fromLatin1(MpvNames::cmdLoadfile), url, QString::fromLatin1(MpvNames::loadfileReplace)};
    auto load = commandAsync(args);
    const Reply reply = co_await load;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (reply.error < 0)
        co_return failure(MpvNames::cmdLoadfile, reply.error);
    // The entry may already have started when this reply is handled. m_entry then holds the same
    // id, and the publishPlaying below reports a state that the earlier events could not.
    if (reply.playlistEntryId >= 0)
        m_expectedEntry = reply.playlistEntryId;
    else
        m_followNextEntry = true;
    // The result can be ignored, since no member is used afterwards.
    publishPlaying();
    co_return statusOk();
}

void MpvPlayer::onRenderReadyChanged()
{
    if (!m_video || !m_video->renderReady() || !m_core)
        return;
    if (m_pendingUrl) {
        QString url = *m_pendingUrl;
        // Cleared before the load, so that another change of the surface does not load the address
        // twice.
        m_pendingUrl.reset();
        // Nobody waits for this load; its outcome shows in `playing` and the error lines.
        loadNow(std::move(url));
    } else if (m_expectedEntry) {
        // libmpv dropped the video track when the previous surface freed its render context; a new
        // surface takes the first one up again.
        const char* value = "1";
        mpv_set_property_async(m_core.get(), 0, MpvNames::optVid, MPV_FORMAT_STRING, &value);
    }
}

// Lifts the pause and nothing more: a stream that stop() unloaded has to be opened again.
QCoro::Task<Status> MpvPlayer::play()
{
    return setPaused(false);
}

QCoro::Task<Status> MpvPlayer::pause()
{
    return setPaused(true);
}

// Follows the pattern of the operations below: wait for the core, check that the player still
// exists before reading a member, then check that it is usable, send, and check again after the
// reply. m_pause is not set here; it follows from the observed property.
QCoro::Task<Status> MpvPlayer::setPaused(bool paused)
{
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return unavailable();
    int flag = paused ? 1 : 0;
    auto request = setPropertyAsync(MpvNames::propPause, MPV_FORMAT_FLAG, &flag);
    const Reply reply = co_await request;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    co_return reply.error < 0 ? failure(MpvNames::propPause, reply.error) : statusOk();
}

QCoro::Task<Status> MpvPlayer::stop()
{
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return unavailable();
    // Otherwise a stopped video stream would start as soon as its surface became ready.
    m_pendingUrl.reset();
    // Done before the command, so the end of the stream that it causes is not taken for a lost
    // connection.
    resetEntryTracking();
    if (!publishPlaying())
        co_return Status::failure(QStringLiteral("player disposed"));
    auto request = commandAsync({QString::fromLatin1(MpvNames::cmdStop)});
    const Reply reply = co_await request;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    co_return reply.error < 0 ? failure(MpvNames::cmdStop, reply.error) : statusOk();
}

QCoro::Task<Status> MpvPlayer::seekTo(double seconds)
{
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return unavailable();
    // Seconds are sent as text with three decimals and a point in any locale: 83.25 becomes
    // "83.250". The range is not checked here; a refusal by libmpv comes back in the reply.
    auto request = commandAsync({QString::fromLatin1(MpvNames::cmdSeek), QString::number(seconds, 'f', 3),
        QString::fromLatin1(MpvNames::seekAbsolute)});
    const Reply reply = co_await request;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    co_return reply.error < 0 ? failure(MpvNames::cmdSeek, reply.error) : statusOk();
}

QCoro::Task<Status> MpvPlayer::setVolume(double volume)
{
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return unavailable();
    // Limits the value to libmpv's normal scale: 130 becomes 100 and -5 becomes 0. The media
    // session's volume runs from 0 to 1 instead.
    double value = std::clamp(volume, 0.0, 100.0);
    auto request = setPropertyAsync(MpvNames::propVolume, MPV_FORMAT_DOUBLE, &value);
    const Reply reply = co_await request;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    co_return reply.error < 0 ? failure(MpvNames::propVolume, reply.error) : statusOk();
}

QCoro::Task<Status> MpvPlayer::setProperty(QString name, QString value)
{
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return unavailable();
    // Kept in the frame across the wait, because the error text below needs the name again.
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray valueBytes = value.toUtf8();
    // For the string format libmpv expects the address of a char pointer, hence &text and not
    // text.
    const char* text = valueBytes.constData();
    auto request = setPropertyAsync(nameBytes.constData(), MPV_FORMAT_STRING, &text);
    const Reply reply = co_await request;
    if (!self)
        co_return Status::failure(QStringLiteral("player disposed"));
    co_return reply.error < 0 ? failure(nameBytes.constData(), reply.error) : statusOk();
}

QCoro::Task<Result<QString>> MpvPlayer::readProperty(QString name)
{
    QPointer<MpvPlayer> self(this);
    CoreAwaiter core(this);
    co_await core;
    if (!self)
        co_return Result<QString>::failure(QStringLiteral("player disposed"));
    if (m_disposed || !m_core)
        co_return Result<QString>::failure(unavailable().error());
    const QByteArray nameBytes = name.toUtf8();
    // handleEvent fills this before it resumes the coroutine. An error reply leaves it empty and
    // is reported as a failure below.
    QString text;
    auto request = getPropertyAsync(nameBytes.constData(), &text);
    const Reply reply = co_await request;
    if (!self)
        co_return Result<QString>::failure(QStringLiteral("player disposed"));
    if (reply.error < 0)
        co_return Result<QString>::failure(failure(nameBytes.constData(), reply.error).error());
    co_return text;
}

Status MpvPlayer::observeMediaTitle(std::function<void(const QByteArray&)> callback)
{
    // Answers at once and does not wait for the core, unlike the operations above.
    if (m_disposed || m_coreFailed)
        return unavailable();
    if (m_titleCallback)
        return Status::failure(QStringLiteral("media-title is observed already"));
    // Without a core yet, attachCore starts the observation.
    if (m_core) {
        const int error
            = mpv_observe_property(m_core.get(), ObserveMediaTitle, MpvNames::propMediaTitle, MPV_FORMAT_STRING);
        // The callback is not stored after a refusal, so a later call can try again.
        if (error < 0)
            return failure(MpvNames::propMediaTitle, error);
    }
    // Storing it after the request loses no title, since events are handled on this same thread
    // and not before this returns.
    m_titleCallback = std::move(callback);
    return statusOk();
}
