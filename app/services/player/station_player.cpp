/*
 * Turns one replaceable media player into a station player whose state the interface follows
 * through `changed()`. A play request walks the station's address and the entries of its playlist
 * documents under one deadline, opens each candidate in turn, and names the station current once
 * one plays. The operations are coroutines on shared members, so after a wait they check that the
 * object still lives, and those that replace the stream compare `m_openGeneration` to leave a
 * newer one alone. A new player must be configured before a stream is opened on it, and audio and
 * video need different players. Error lines are filtered and debounced before they become
 * `m_lastError`, and recording runs beside playback on the same player.
 */
#include "services/player/station_player.h"

#include "build_config.h"
#include "services/api/network_access.h"
#include "services/player/mpv_names.h"
#include "services/player/mpv_player.h"
#include "services/player/playlist_walk.h"
#include "services/playlists/playlist_document_rules.h"
#include "services/playlists/playlist_reader.h"
#include "services/streams/stream_probe.h"
#include "util/log_categories.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Waits for `duration` on a precise timer (QCoro::sleepFor's timer may fire up to 5 % early).
struct PreciseSleep {
    std::chrono::milliseconds duration;
    bool await_ready() const noexcept { return false; }
    // The timer has no context object, so it resumes the coroutine even when the player that
    // waited is gone; the caller has to check its own guard after the wait.
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QTimer::singleShot(duration, Qt::PreciseTimer, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept { }
};

// Uses no member, so a coroutine can still answer with it after finding its StationPlayer
// destroyed.
Status disposedFailure()
{
    return Status::failure(QStringLiteral("player engine disposed"));
}

// The native properties, written in this order after each player is created; the network time
// limit follows the engine's stall limit.
const struct {
    const char* name;
    // Null stands for a value worked out at run time: `configureNative` writes the stall limit
    // there, "18" for the default 18 s.
    const char* value;
} nativeProperties[] = {{MpvNames::propNetworkTimeout, nullptr}, {MpvNames::propDemuxerLavfProbescore, "1"}};

} // namespace

void StationPlayer::DeleteLater::operator()(MediaPlayer* player) const
{
    // A player may be replaced from inside one of its own signals.
    if (player)
        player->deleteLater();
}

StationPlayer::StationPlayer(QObject* parent)
    : StationPlayer(&MpvPlayer::create, Timing{}, parent)
{
}

StationPlayer::StationPlayer(MediaPlayer::Factory factory, Timing timing, QObject* parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_timing(timing)
{
    // Each `start()` begins the interval anew, so a burst is judged only after a quiet spell: with
    // 1500 ms, lines at 0 s and 1 s lead to one decision at 2.5 s.
    m_errorDebounce.setSingleShot(true);
    m_errorDebounce.setTimerType(Qt::PreciseTimer);
    m_errorDebounce.setInterval(m_timing.errorDebounce);
    connect(&m_errorDebounce, &QTimer::timeout, this, &StationPlayer::onErrorDebounce);
    m_recordingCheck.setTimerType(Qt::PreciseTimer);
    m_recordingCheck.setInterval(m_timing.recordingCheck);
    connect(&m_recordingCheck, &QTimer::timeout, this, &StationPlayer::checkRecordingStarted);
    // The player has to exist before its configuration starts. From here on `m_player` is never
    // null, which the other methods rely on without checking.
    createPlayer(false);
    startConfigureNative();
}

StationPlayer::~StationPlayer()
{
    // Does nothing more when the owner has already called `dispose()`.
    dispose();
}

const QStringList& StationPlayer::requestHeaders()
{
    static const QStringList headers{
        QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                       "Gecko) Chrome/124.0.0.0 Safari/537.36"),
        QStringLiteral("Accept: */*"), QStringLiteral("Connection: keep-alive")};
    return headers;
}

bool StationPlayer::isBenignMpvNoise(const QString& text)
{
    // The text is lowercased before the search, so an entry here must be lowercase to match. It
    // matches anywhere in the line: "Audio device underrun" is noise by two entries.
    static const char* const substrings[] = {"expected '=' and a value", "option could not be parsed",
        "error parsing option", "demuxer-lavf-probescore", "underrun", "buffering", "reconnect", "reconnecting",
        "end of file", "eof reached", "tls: eof", "audio device", "ao/", "wasapi", "opensles", "aaudio", "audiotrack",
        "interrupted", "focus", "temporarily unavailable"};
    const QString lower = text.toLower();
    return std::any_of(
        std::begin(substrings), std::end(substrings), [&](const char* s) { return lower.contains(QLatin1String(s)); });
}

// Answers null for a title that tells the listener nothing: a blank one, or one that repeats the
// station's name in any case. For the station "Radio Uno", " RADIO UNO " gives null, while "
// Artist - Song " gives "Artist - Song".
std::optional<QString> StationPlayer::cleanMediaTitle(const QString& raw, const std::optional<QString>& stationName)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString lower = t.toLower();
    if (lower == QLatin1String("vellora"))
        return std::nullopt;
    if (stationName && lower == stationName->toLower())
        return std::nullopt;
    return t;
}

bool StationPlayer::isAddressStandIn(const QString& title, const QString& address)
{
    // As libmpv makes it: the address with its percent escapes undone, from after its last slash.
    const QString decoded = QUrl::fromPercentEncoding(address.toUtf8());
    // Without a slash `lastIndexOf` gives -1 and the whole address is taken. An address ending in
    // ".../live%20one.mp3" gives "live one.mp3"; one that ends in a slash gives an empty text,
    // which must not match an empty title.
    const QString last = decoded.mid(decoded.lastIndexOf(u'/') + 1);
    const QString shown = title.trimmed();
    return shown == decoded || (!last.isEmpty() && shown == last.trimmed());
}

QString StationPlayer::resolveStreamUrl(const QString& url, const QString& marker, const QString& replacement)
{
    // `contains` is true for an empty text, so without the first test an unset marker would
    // redirect each address that has this file name.
    if (!marker.isEmpty() && url.contains(marker) && url.contains(QLatin1String("master_ma.m3u8")))
        return replacement;
    return url;
}

QString StationPlayer::resolveStreamUrl(const QString& url)
{
    return resolveStreamUrl(
        url, QString::fromUtf8(BuildConfig::streamOverrideMarker), QString::fromUtf8(BuildConfig::streamOverrideUrl));
}

QVariant StationPlayer::currentStationValue() const
{
    // An invalid QVariant reaches QML as undefined, so bindings can test for "no station".
    return m_currentStation ? QVariant::fromValue(*m_currentStation) : QVariant();
}

void StationPlayer::createPlayer(bool video)
{
    // The old player is deleted only when the event loop gets to it, so its signals are cut now;
    // otherwise a late one would change the state that belongs to the new player.
    disconnect(m_playingSubscription);
    disconnect(m_errorSubscription);
    disconnect(m_outputFailedSubscription);
    disconnect(m_recordingWriteSubscription);
    disconnect(m_bufferingSubscription);
    disconnect(m_beganSubscription);
    disconnect(m_endedSubscription);
    m_videoMode = video;
    // `release()` passes ownership on to the `DeleteLater` deleter, and `reset` hands the old
    // player to that deleter.
    m_player.reset(m_factory(MediaPlayer::Config{video}).release());
    m_videoController = video ? m_player->videoController() : nullptr;
    m_playingSubscription
        = connect(m_player.get(), &MediaPlayer::playingChanged, this, &StationPlayer::onPlayingChanged);
    m_errorSubscription = connect(m_player.get(), &MediaPlayer::errorLine, this, &StationPlayer::onErrorLine);
    m_outputFailedSubscription
        = connect(m_player.get(), &MediaPlayer::outputFailed, this, &StationPlayer::audioOutputFailed);
    m_recordingWriteSubscription
        = connect(m_player.get(), &MediaPlayer::recordingWriteFailed, this, &StationPlayer::onRecordingWriteFailed);
    // Lets the start detection react at once instead of at its next poll.
    m_bufferingSubscription
        = connect(m_player.get(), &MediaPlayer::bufferingChanged, this, &StationPlayer::onPlayerStateChanged);
    m_beganSubscription = connect(m_player.get(), &MediaPlayer::playbackBegan, this, &StationPlayer::playbackBegan);
    m_endedSubscription = connect(m_player.get(), &MediaPlayer::playbackEnded, this, &StationPlayer::onPlaybackEnded);
    // The title subscription belongs to one player; `configureNative` makes it again for the new
    // one.
    m_titleObserved = false;
}

void StationPlayer::onPlayingChanged(bool playing)
{
    // Wakes `waitForPlayback`, which reads the player's own flags and so does not depend on
    // `m_isPlaying` being set first.
    onPlayerStateChanged();
    // A stream that starts plays before its start is complete: it counts as playing once the start
    // names its station.
    m_isPlaying = playing && !m_starting;
    if (playing)
        m_lastError.reset();
    notify();
}

void StationPlayer::onPlaybackEnded()
{
    // During a first start no station is named yet, so a stream that ends then is a failed start
    // and not a lost stream.
    if (!m_currentStation)
        return;
    // Makes `resume()` open the stream again instead of unpausing it. The state is complete before
    // `streamLost` goes out, so a listener may call `reopen()` from the signal.
    m_streamLost = true;
    m_isPlaying = false;
    notify();
    emit streamLost();
}

void StationPlayer::onErrorLine(const QString& line)
{
    const QString text = line.trimmed();
    // While the properties are written, libmpv may complain about the options themselves; such
    // lines say nothing of the stream.
    if (text.isEmpty() || m_configuring || shouldIgnoreStreamError(text))
        return;
    handleStreamError(text);
}

QCoro::Task<void> StationPlayer::onRecordingWriteFailed(QString text)
{
    // `stopRecording` sets `m_recordingStopping` before its first wait, so further failure lines
    // of the same recording end here and one failure is announced once.
    if (!m_isRecording || m_recordingStopping || !m_recordingPath)
        co_return;
    QPointer<StationPlayer> self(this);
    // Copied because `stopRecording` clears `m_recordingPath` before the signal needs it.
    const QString path = *m_recordingPath;
    qCWarning(lcPlayer).noquote() << "recording stopped:" << text.trimmed();
    // libmpv stops writing but goes on reading: end the recording, keep the stream.
    co_await stopRecording();
    if (self)
        emit recordingWriteFailed(path);
}

// Runs on without being awaited. The new generation makes a configuration still running for an
// earlier player end without touching the shared flags; whoever needs the result waits in
// `ensureNativeReady`.
void StationPlayer::startConfigureNative()
{
    m_nativeReady = false;
    configureNative(++m_nativeGeneration);
}

QCoro::Task<void> StationPlayer::configureNative(quint64 generation)
{
    QPointer<StationPlayer> self(this);
    // The player can be replaced during any wait below, so this run keeps to the one it began with
    // and notices when that is gone.
    QPointer<MediaPlayer> player = m_player.get();
    m_configuring = true;
    for (const auto& property : nativeProperties) {
        QString name = QString::fromLatin1(property.name);
        QString value
            = property.value ? QString::fromLatin1(property.value) : QString::number(m_timing.stallLimit.count());
        const Status written = co_await player->setProperty(std::move(name), std::move(value));
        if (!self)
            co_return;
        // A refused property ends only this list. The run still goes on to mark the engine ready,
        // since otherwise the operations waiting for it would never continue.
        if (!player || !written) {
            if (player && player == m_player.get())
                qCWarning(lcPlayer).noquote() << "native configuration stopped:" << written.error();
            break;
        }
    }
    // Read by index: a value changed while this runs is written with its newest text.
    for (qsizetype i = 0; i < m_outputProperties.size(); ++i) {
        if (!player || generation != m_nativeGeneration)
            break;
        // A copy, not a reference: `setOutputProperty` may append to the list during the wait and
        // move its elements. An entry added meanwhile is still reached by the loop.
        const auto [name, value] = m_outputProperties.at(i);
        const Status written = co_await player->setProperty(name, value);
        if (!self)
            co_return;
        if (!written)
            qCWarning(lcPlayer).noquote() << "libmpv refused" << name << ":" << written.error();
    }
    // A newer player started its own configuration meanwhile.
    if (generation != m_nativeGeneration)
        co_return;
    m_configuring = false;
    // Drops an error that was stored before or during the configuration and is mere noise.
    if (m_lastError && isBenignMpvNoise(*m_lastError))
        m_lastError.reset();
    observeMediaTitle(m_player.get());
    // Set before the wake, because the waiters test this flag again and would otherwise go back to
    // waiting.
    m_nativeReady = true;
    m_nativeWaiters.wakeAll();
}

QCoro::Task<Status> StationPlayer::setOutputProperty(QString name, QString value)
{
    // The value is kept before it is written, one entry for each name, so the next player gets it
    // even if this write fails. A changed value keeps its place in the order.
    auto kept = std::find_if(m_outputProperties.begin(), m_outputProperties.end(),
        [&](const std::pair<QString, QString>& p) { return p.first == name; });
    if (kept == m_outputProperties.end())
        m_outputProperties.append({name, value});
    else
        kept->second = value;
    if (m_disposed)
        co_return disposedFailure();
    co_return co_await m_player->setProperty(std::move(name), std::move(value));
}

QCoro::Task<Result<QString>> StationPlayer::readPlayerProperty(QString name)
{
    if (m_disposed)
        co_return Result<QString>::failure(disposedFailure().error());
    co_return co_await m_player->readProperty(std::move(name));
}

QCoro::Task<void> StationPlayer::ensureNativeReady()
{
    QPointer<StationPlayer> self(this);
    // A loop, because a player created meanwhile clears the flag again. It also ends on disposal,
    // so returning does not prove that the player is ready: callers check for themselves.
    while (self && !m_nativeReady && !m_disposed)
        co_await m_nativeWaiters.wait();
}

void StationPlayer::observeMediaTitle(MediaPlayer* instance)
{
    if (m_titleObserved || !instance)
        return;
    m_titleObserved = true;
    const Status observed = instance->observeMediaTitle([this](const QByteArray& raw) { onMediaTitle(raw); });
    // Lets a later call try again.
    if (!observed)
        m_titleObserved = false;
}

void StationPlayer::onMediaTitle(const QByteArray& raw)
{
    std::optional<QString> name;
    if (m_currentStation)
        name = m_currentStation->name();
    bool learnt = false;
    // Decoded under the key of the stream opened last, not under `m_currentStation`, which during
    // a start is still empty or names the station before.
    const QString text = m_textDecoder.decode(m_titleStationKey, raw, &learnt);
    if (learnt) {
        // A listener of the signal may delete this object, so the members are not touched again
        // before the check.
        QPointer<StationPlayer> self(this);
        emit titleEncodingLearned();
        if (!self)
            return;
    }
    std::optional<QString> t = cleanMediaTitle(text, name);
    if (t && isAddressStandIn(*t, m_titleAddress))
        t.reset();
    // Repeated titles raise no `changed()`.
    if (t == m_mediaTitle)
        return;
    m_mediaTitle = t;
    notify();
}

// Audio or video is fixed when a player is created, so a switch stops and replaces the player,
// then waits until the new one is configured. Nothing happens when the mode already fits.
QCoro::Task<void> StationPlayer::ensureVideoSink(bool video)
{
    if (video == m_videoMode || m_disposed)
        co_return;
    QPointer<StationPlayer> self(this);
    const Status stopped = co_await m_player->stop();
    Q_UNUSED(stopped);
    if (!self || m_disposed)
        co_return;
    // Another operation may have switched meanwhile.
    if (video == m_videoMode)
        co_return;
    (void)m_player->dispose();
    createPlayer(video);
    startConfigureNative();
    // The video pane binds its surface to the new controller now: the video can only start once a
    // surface has made its render context.
    notify();
    co_await ensureNativeReady();
}

QCoro::Task<Status> StationPlayer::playStation(Station station, bool video)
{
    QPointer<StationPlayer> self(this);
    if (m_disposed)
        co_return disposedFailure();
    // Taken before the first wait, so that a start already under way sees at its next check that
    // it has been overtaken.
    const quint64 generation = ++m_openGeneration;
    m_streamLost = false;
    // Only a change of station ends the recording; playing the same station id again leaves it on.
    if (m_isRecording && (!m_currentStation || m_currentStation->id() != station.id())) {
        co_await stopRecording();
        if (!self)
            co_return disposedFailure();
    }
    m_lastError.reset();

    if (video && station.isYouTubeVideo()) {
        // The station video pane shows the YouTube embed; the engine opens nothing.
        const Status stopped = co_await m_player->stop();
        Q_UNUSED(stopped);
        if (!self)
            co_return disposedFailure();
        // Goes back to the audio player, which also takes the video controller away from the
        // interface.
        co_await ensureVideoSink(false);
        if (!self)
            co_return disposedFailure();
        m_currentStation = station;
        m_streamAddress.reset();
        m_mediaTitle.reset();
        // Set by hand: the engine is stopped here, so no player signal will report playback.
        m_isPlaying = true;
        notify();
        co_return statusOk();
    }

    const QString videoUrl = station.videoPlayUrl().value_or(QString());
    // A station without a video address plays its sound even when video was asked for.
    const bool useVideo = video && !videoUrl.isEmpty();
    co_await ensureVideoSink(useVideo);
    if (!self)
        co_return disposedFailure();
    // The build's stream override applies to the audio address only.
    QString url = useVideo ? videoUrl : resolveStreamUrl(station.playUrl());

    const Status started = co_await startAddress(station, std::move(url));
    if (!self)
        co_return disposedFailure();
    // A newer play or stop took over while a document was read: what it plays stays.
    if (started || generation != m_openGeneration)
        co_return started;

    const Status stopped = co_await m_player->stop();
    Q_UNUSED(stopped);
    if (!self)
        co_return disposedFailure();
    m_currentStation.reset();
    m_streamAddress.reset();
    m_isPlaying = false;
    // A noise line would mean little to the listener, so the retry text is shown instead; the
    // returned status keeps the original line.
    m_lastError = isBenignMpvNoise(started.error()) ? QString::fromUtf8(retryText) : started.error();
    notify();
    co_return started;
}

QCoro::Task<Status> StationPlayer::startAddress(Station station, QString address)
{
    QPointer<StationPlayer> self(this);
    // One deadline covers the whole walk: if reading a document takes 5 s of the default 20 s, all
    // its entries share the remaining 15 s.
    const QDeadlineTimer deadline(m_timing.startLimit, Qt::PreciseTimer);
    // Read, not raised: `playStation` and `reopen` have already counted this operation.
    const quint64 generation = m_openGeneration;
    PlaylistWalk walk{address};
    // The answer when the walk ends without opening anything, for example when the document could
    // not be read.
    Status outcome = Status::failure(QString::fromUtf8(notStartedText));
    while (const std::optional<PlaylistWalk::Step> step = walk.next()) {
        if (deadline.hasExpired())
            break;
        if (PlaylistDocumentRules::mayBeDocument(QUrl(step->address))) {
            // The probe may not outlast the start: 17 s into a 20 s limit it gets 3 s instead of 5
            // s.
            const auto limit = std::min(m_timing.documentLimit,
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
            const StreamProbe probe(sharedNetworkAccess(), limit);
            QUrl asked(step->address);
            QStringList headers = requestHeaders();
            const StreamProbe::Outcome answer = co_await probe.probe(std::move(asked), std::move(headers));
            if (!self || m_disposed)
                co_return disposedFailure();
            // A newer operation owns the player now, so this walk ends without touching it.
            if (generation != m_openGeneration)
                co_return Status::failure(QString::fromUtf8(notStartedText));
            if (answer.kind == StreamProbe::Outcome::Kind::Document) {
                const Result<Playlist> playlist = PlaylistReader::read(answer.document, *answer.format);
                if (!playlist)
                    qCInfo(lcPlayer).noquote() << "playlist document not read:" << playlist.error();
                else if (!PlaylistWalk::mayExpand(*step))
                    qCInfo(lcPlayer) << "playlist document nested too deep, not followed";
                else
                    walk.expand(*step, playlist.value());
                // The document itself is not opened; its entries, if it was expanded, come out of
                // later `next()` calls.
                continue;
            }
            // A web page, or a document cut or past its size, never reaches libmpv, which would read
            // a document itself. An entry that failed is passed over; the station's own address goes
            // to libmpv whatever else it answered, so that its failure reads as before.
            if (answer.kind == StreamProbe::Outcome::Kind::NotAStream
                || (step->depth > 0 && answer.kind == StreamProbe::Outcome::Kind::HttpError))
                continue;
        }
        // Clears what the entry before left behind. A stored error, or a debounce still running,
        // would make `waitForPlayback` give up on this entry for another one's fault.
        m_lastError.reset();
        m_errorDebounce.stop();
        QString entry = step->address;
        outcome = co_await startStream(station, std::move(entry), deadline);
        if (!self)
            co_return disposedFailure();
        // The first entry that plays ends the walk. If none does, the failure of the last one
        // opened is returned.
        if (outcome)
            break;
    }
    co_return outcome;
}

// Opens one address and waits until it plays. The station, its address and `m_isPlaying` are set
// only at the end, so a failed attempt leaves them to the caller.
QCoro::Task<Status> StationPlayer::startStream(Station station, QString url, QDeadlineTimer deadline)
{
    QPointer<StationPlayer> self(this);
    co_await ensureNativeReady();
    if (!self)
        co_return disposedFailure();
    Status step = co_await m_player->stop();
    if (!self)
        co_return disposedFailure();
    if (!step)
        co_return step;
    // The stream's first title often comes before its sound, and libmpv tells a title only when it
    // changes: the title is cleared here, not once the stream plays.
    if (m_mediaTitle) {
        m_mediaTitle.reset();
        notify();
    }
    QStringList headers = requestHeaders();
    // Set before the open, because titles can arrive while the stream is still starting.
    m_titleStationKey = QString::number(station.id());
    m_titleAddress = url;
    m_starting = true;
    // `url` is moved into `open` below, and the address is needed again once the stream plays.
    const QString address = url;
    // The buffer is prepared before the stream is opened, and `began` follows once it plays.
    step = co_await m_timeshift.prepare(m_player.get());
    if (step && self)
        step = co_await m_player->open(std::move(url), std::move(headers));
    if (step && self)
        step = co_await m_player->setVolume(m_volume);
    // A failed step skips the wait, and the code below then returns that step's own failure.
    const bool playing = step && self && co_await waitForPlayback(deadline);
    if (!self)
        co_return disposedFailure();
    // Cleared on failure too, or `onPlayingChanged` would go on reporting the player as not
    // playing.
    m_starting = false;
    if (!step)
        co_return step;
    if (!playing)
        co_return Status::failure(m_lastError.value_or(QString::fromUtf8(notStartedText)));
    co_await m_timeshift.began(m_player.get());
    if (!self)
        co_return disposedFailure();
    m_currentStation = station;
    m_streamAddress = address;
    // A title that came during the start was compared with the name of the station before, so it
    // is checked again with the new one.
    if (m_mediaTitle)
        m_mediaTitle = cleanMediaTitle(*m_mediaTitle, station.name());
    // The player's own signal came while `m_starting` was set and left this false.
    m_isPlaying = true;
    m_streamLost = false;
    notify();
    co_return statusOk();
}

QCoro::Task<Status> StationPlayer::reopen()
{
    QPointer<StationPlayer> self(this);
    if (m_disposed)
        co_return disposedFailure();
    if (!m_currentStation)
        co_return Status::failure(QString::fromUtf8(notStartedText));
    const quint64 generation = ++m_openGeneration;
    // A copy, because a `stop()` during the waits clears `m_currentStation`.
    const Station station = *m_currentStation;
    const QString videoUrl = station.videoPlayUrl().value_or(QString());
    QString url = m_videoMode && !videoUrl.isEmpty() ? videoUrl : resolveStreamUrl(station.playUrl());
    m_lastError.reset();
    // A playlist document is asked again: a station lists the servers it has now.
    const Status started = co_await startAddress(station, std::move(url));
    if (!self)
        co_return disposedFailure();
    if (started || generation != m_openGeneration)
        co_return started;
    const Status stopped = co_await m_player->stop();
    Q_UNUSED(stopped);
    if (!self)
        co_return disposedFailure();
    // Checked a second time, because a newer operation may have begun while the player was
    // stopping.
    if (generation != m_openGeneration)
        co_return started;
    m_isPlaying = false;
    // Unlike a failed `playStation`, this keeps the station and marks it lost, so that `resume()`
    // tries again.
    m_streamLost = true;
    notify();
    co_return started;
}

// True as soon as the player plays without buffering, false as soon as an error is stored. At the
// deadline, a stream that has played but was still buffering counts as started.
QCoro::Task<bool> StationPlayer::waitForPlayback(QDeadlineTimer deadline)
{
    QPointer<StationPlayer> self(this);
    bool seenPlaying = false;
    while (!deadline.hasExpired()) {
        if (m_lastError && !m_lastError->trimmed().isEmpty())
            co_return false;
        if (m_player->playing()) {
            if (!m_player->buffering())
                co_return true;
            seenPlaying = true;
        }
        // The poll, woken early by a change of the player's flags.
        const auto remaining
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        // Waits at most one poll and never past the deadline by more than 1 ms: with 50 ms left
        // and a 200 ms poll it waits 50 ms. `std::clamp` needs its bounds in order, so `startPoll`
        // must be at least 1 ms.
        co_await m_stateWaiters.wait(std::clamp(remaining, std::chrono::milliseconds(1), m_timing.startPoll));
        if (!self || m_disposed)
            co_return false;
    }
    co_return seenPlaying && !m_lastError;
}

void StationPlayer::handleStreamError(const QString& text)
{
    // A later line replaces an earlier one and restarts the quiet spell.
    m_pendingError = text;
    m_errorDebounce.start();
}

void StationPlayer::onErrorDebounce()
{
    // Only the last line of a burst reaches this decision.
    if (!m_player->playing() && !m_isPlaying) {
        // This is what ends a failing start: `waitForPlayback` finds the text at its next poll.
        m_lastError = m_pendingError;
        m_isPlaying = false;
    } else {
        // Either flag is enough to show that the stream got over the error, so the burst is
        // dropped.
        m_lastError.reset();
        m_isPlaying = true;
    }
    notify();
}

bool StationPlayer::shouldIgnoreStreamError(const QString& text) const
{
    if (isBenignMpvNoise(text))
        return true;
    // A default QDeadlineTimer has already expired, so there is no grace until `noteAppResumed`
    // sets one.
    if (!m_ignoreErrorsUntil.hasExpired())
        return true;
    // With no station named, as in a first start, an error may be the reason it fails, so it
    // counts.
    if (!m_currentStation)
        return false;
    if (m_isPlaying)
        return true;
    return m_player->playing();
}

QCoro::Task<void> StationPlayer::stop()
{
    QPointer<StationPlayer> self(this);
    if (m_disposed)
        co_return;
    // A start still under way gives up at its next check instead of playing after the stop.
    ++m_openGeneration;
    if (m_isRecording) {
        // The recording is ended while the stream is still open.
        co_await stopRecording();
        if (!self)
            co_return;
    }
    const Status stopped = co_await m_player->stop();
    if (!self)
        co_return;
    // Only logged: the state below is cleared whether or not the player obeyed.
    if (!stopped)
        qCWarning(lcPlayer).noquote() << "stop:" << stopped.error();
    m_currentStation.reset();
    m_streamAddress.reset();
    m_mediaTitle.reset();
    m_isPlaying = false;
    m_streamLost = false;
    notify();
}

QCoro::Task<void> StationPlayer::pause()
{
    QPointer<StationPlayer> self(this);
    if (m_disposed)
        co_return;
    const Status paused = co_await m_player->pause();
    Q_UNUSED(paused);
    if (!self)
        co_return;
    m_isPlaying = false;
    // A second pause must not restart the clock, or the time paused so far would count as
    // recorded.
    if (m_isRecording && !m_pauseClock.isValid())
        m_pauseClock.start();
    notify();
}

QCoro::Task<void> StationPlayer::resume()
{
    QPointer<StationPlayer> self(this);
    if (m_disposed)
        co_return;
    if (m_streamLost) {
        // `reopen` sets the volume, the flags and the error itself, so nothing is left to do here.
        const Status reopened = co_await reopen();
        Q_UNUSED(reopened);
        co_return;
    }
    m_lastError.reset();
    const Status played = co_await m_player->play();
    Q_UNUSED(played);
    if (!self)
        co_return;
    const Status volumeSet = co_await m_player->setVolume(m_volume);
    Q_UNUSED(volumeSet);
    if (!self)
        co_return;
    m_isPlaying = true;
    if (m_isRecording && m_pauseClock.isValid()) {
        // Moves the finished pause into the total: a pause of 30 s adds 30000 ms.
        m_pausedTotal += std::chrono::milliseconds(m_pauseClock.elapsed());
        m_pauseClock.invalidate();
    }
    notify();
}

QCoro::Task<Result<qint64>> StationPlayer::behindLiveMs()
{
    // A failure and not 0, since 0 means that the live edge is heard.
    if (m_disposed || !m_currentStation)
        co_return Result<qint64>::failure(QStringLiteral("no stream"));
    co_return co_await m_timeshift.behindLiveMs(m_player.get());
}

QCoro::Task<Status> StationPlayer::seekLive(double seconds)
{
    if (m_disposed || !m_currentStation)
        co_return Status::failure(QStringLiteral("no stream"));
    co_return co_await m_timeshift.seekBy(m_player.get(), seconds);
}

QCoro::Task<Status> StationPlayer::goLive()
{
    if (m_disposed || !m_currentStation)
        co_return Status::failure(QStringLiteral("no stream"));
    co_return co_await m_timeshift.goLive(m_player.get());
}

QCoro::Task<void> StationPlayer::setVolume(double level)
{
    QPointer<StationPlayer> self(this);
    co_await ensureNativeReady();
    if (!self || m_disposed)
        co_return;
    // Kept in percent, as the player takes it: 0.35 becomes 35 and 1.4 is cut to 100. So
    // `volume()` answers from 0 to 100 although this method takes 0 to 1.
    m_volume = std::clamp(level, 0.0, 1.0) * 100.0;
    const Status set = co_await m_player->setVolume(m_volume);
    Q_UNUSED(set);
    if (!self)
        co_return;
    notify();
}

void StationPlayer::noteAppResumed()
{
    m_ignoreErrorsUntil = QDeadlineTimer(m_timing.resumeGrace, Qt::PreciseTimer);
    // An error line still waiting came from before the grace began, so it is dropped with the
    // stored one.
    m_errorDebounce.stop();
    m_lastError.reset();
    if (m_currentStation && m_player->playing())
        m_isPlaying = true;
    notify();
}

void StationPlayer::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that operations woken or resumed from now on see it. `m_player` itself stays,
    // and code that still reads it finds an object.
    m_disposed = true;
    m_errorDebounce.stop();
    m_recordingCheck.stop();
    disconnect(m_playingSubscription);
    disconnect(m_errorSubscription);
    disconnect(m_recordingWriteSubscription);
    disconnect(m_bufferingSubscription);
    disconnect(m_beganSubscription);
    disconnect(m_endedSubscription);
    // Disposing stops libmpv; a failure here changes nothing.
    (void)m_player->dispose();
    // Wakes operations that wait for the configuration; they see the engine disposed.
    m_nativeWaiters.wakeAll();
}

QCoro::Task<Status> StationPlayer::startRecording(QString path)
{
    QPointer<StationPlayer> self(this);
    // Already recording counts as success and `path` is ignored; `continueRecordingIn` is the way
    // to change files.
    if (m_isRecording)
        co_return statusOk();
    if (!m_currentStation || !m_isPlaying)
        co_return Status::failure(QString::fromUtf8(notPlayingText));
    co_await ensureNativeReady();
    if (!self || m_disposed)
        co_return disposedFailure();
    QString target = path;
    const Status set = co_await setRecordTarget(std::move(target));
    if (!self)
        co_return disposedFailure();
    if (!set)
        co_return set;
    // Set before `beginRecordingFile`, whose `changed()` lets listeners read the recording state.
    m_isRecording = true;
    beginRecordingFile(path);
    co_return statusOk();
}

QCoro::Task<Status> StationPlayer::continueRecordingIn(QString path)
{
    QPointer<StationPlayer> self(this);
    if (!m_isRecording || m_recordingStopping || m_disposed)
        co_return Status::failure(QString::fromUtf8(notRecordingText));
    QString target = path;
    const Status set = co_await setRecordTarget(std::move(target));
    if (!self)
        co_return disposedFailure();
    if (!set)
        co_return set;
    // A stop that began meanwhile ends the new file too: libmpv takes the requests in order.
    if (!m_isRecording || m_recordingStopping)
        co_return Status::failure(QString::fromUtf8(notRecordingText));
    // Path, clocks and the file check start over, so duration and size are those of the new file.
    beginRecordingFile(path);
    co_return statusOk();
}

QCoro::Task<Status> StationPlayer::setRecordTarget(QString path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // `mkpath` also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        co_return Status::failure(QStringLiteral("Impossibile creare la cartella ") + folder);
    // libmpv gets forward slashes: "C:\Musica\a.mp3" becomes "C:/Musica/a.mp3".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString property = QString::fromLatin1(MpvNames::propStreamRecord);
    co_return co_await m_player->setProperty(std::move(property), std::move(path));
}

void StationPlayer::beginRecordingFile(const QString& path)
{
    m_recordingPath = path;
    m_recordingStartedAt = QDateTime::currentDateTime();
    m_recordingClock.start();
    m_pausedTotal = std::chrono::milliseconds(0);
    // A file begun during a pause starts paused.
    if (m_pauseClock.isValid())
        m_pauseClock.start();
    notify();
    // The time checked starts at zero for each file, so a continued recording gets the full limit
    // again.
    m_recordingChecked = std::chrono::milliseconds(0);
    m_recordingCheck.start();
}

void StationPlayer::checkRecordingStarted()
{
    // Counts in steps of the timer: with the defaults a missing file is reported at the first
    // check, after 2 s, and an empty one at the 45th, after 90 s.
    m_recordingChecked += m_timing.recordingCheck;
    if (!m_isRecording || !m_recordingPath) {
        m_recordingCheck.stop();
        return;
    }
    // libmpv writes in 256 KiB blocks, so a working recording of a slow stream stays empty for many
    // seconds: only a missing file, or one still empty at the limit, means the recording failed.
    const QFileInfo file(*m_recordingPath);
    if (file.exists() && file.size() > 0) {
        m_recordingCheck.stop();
        return;
    }
    if (file.exists() && m_recordingChecked < m_timing.recordingEmptyLimit)
        return;
    m_recordingCheck.stop();
    // Only reports the failure; the recording state stays as it is until `stopRecording`.
    m_lastError = QString::fromUtf8(emptyRecordingText);
    notify();
}

QCoro::Task<void> StationPlayer::stopRecording()
{
    QPointer<StationPlayer> self(this);
    if (!m_isRecording)
        co_return;
    // Set before the first wait, so that `continueRecordingIn` and `onRecordingWriteFailed` keep
    // out while the recording ends.
    m_recordingStopping = true;
    QString property = QString::fromLatin1(MpvNames::propStreamRecord);
    QString off = QString::fromLatin1(MpvNames::no);
    const Status set = co_await m_player->setProperty(std::move(property), std::move(off));
    if (!self)
        co_return;
    if (!set) {
        QString again = QString::fromLatin1(MpvNames::propStreamRecord);
        QString empty;
        // A second way to switch recording off when the first was refused. Its result is not used,
        // as the state is cleared either way.
        const Status cleared = co_await m_player->setProperty(std::move(again), std::move(empty));
        Q_UNUSED(cleared);
        if (!self)
            co_return;
    }
    // Until this delay is over the recording still counts as on and its path stays readable;
    // callers that await this method go on only afterwards.
    co_await PreciseSleep{m_timing.recordingStopDelay};
    if (!self)
        co_return;
    // The periodic file check needs no stop here: it ends itself at its next tick when it finds
    // this false.
    m_isRecording = false;
    m_recordingStopping = false;
    m_recordingPath.reset();
    m_recordingStartedAt.reset();
    m_recordingClock.invalidate();
    m_pauseClock.invalidate();
    m_pausedTotal = std::chrono::milliseconds(0);
    notify();
}

qint64 StationPlayer::recordingFileSize() const
{
    if (!m_recordingPath)
        return 0;
    // Built anew for each call, because a QFileInfo that is kept may answer with a cached size.
    const QFileInfo file(*m_recordingPath);
    return file.exists() ? file.size() : 0;
}

std::chrono::milliseconds StationPlayer::recordingDuration() const
{
    if (!m_isRecording || !m_recordingClock.isValid())
        return std::chrono::milliseconds(0);
    // Finished pauses and the running one are both taken off: 100 s on the clock, 20 s of earlier
    // pauses and 5 s of the present one give 75 s.
    qint64 ms = m_recordingClock.elapsed() - m_pausedTotal.count();
    if (m_pauseClock.isValid())
        ms -= m_pauseClock.elapsed();
    return std::chrono::milliseconds(std::max<qint64>(0, ms));
}
