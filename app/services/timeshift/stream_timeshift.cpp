/*
 * Keeps libmpv's cache limits in step with the timeshift asked and moves the play position inside
 * what is cached. prepare() must run before a stream opens and began() once it plays: the first
 * writes limits for an assumed rate, the second notes the live lead and starts a timer that
 * rewrites them from the real rate. window() is the common reading behind the position, seek and
 * live calls. Players and the object itself may vanish during a wait, so they are held in
 * QPointers and tested again afterwards.
 */
#include "services/timeshift/stream_timeshift.h"

#include "services/player/media_player.h"
#include "services/player/mpv_names.h"

#include <algorithm>

namespace {

Status gone()
{
    return Status::failure(QStringLiteral("no stream"));
}

} // namespace

void StreamTimeshift::setMinutes(int minutes)
{
    // Only stores the number: the player's limits change at the next write, by prepare() or by a
    // sizing still pending.
    m_minutes = std::clamp(minutes, 0, TimeshiftBudget::maxMinutes);
}

StreamTimeshift::StreamTimeshift(QObject* parent)
    : QObject(parent)
{
    m_rateTimer.setInterval(rateRetry);
    // Single shot, because sizeFromRate() arms it again only after a try has brought no rate;
    // tries therefore never overlap.
    m_rateTimer.setSingleShot(true);
    connect(&m_rateTimer, &QTimer::timeout, this, [this] { sizeFromRate(m_ratePlayer, m_generation); });
}

QCoro::Task<Status> StreamTimeshift::prepare(QPointer<MediaPlayer> player)
{
    m_lead = 0;
    // Makes a began() or sizeFromRate() still waiting for the previous stream's answers give up
    // when it resumes.
    ++m_generation;
    m_rateTimer.stop();
    // Rate 0 selects the assumed 320000 bit/s: 10 minutes want 600 * 320000 / 8 = 24,000,000 bytes
    // on each side, before the floor and the cap.
    const TimeshiftBudget next = TimeshiftBudget::forStream(m_minutes, 0, m_capBytes);
    // Off after off: the core's own configuration holds, and what a caller wrote on it stays.
    if (!next.enabled() && !m_budget.enabled())
        co_return statusOk();
    co_return co_await write(player, next);
}

QCoro::Task<void> StreamTimeshift::began(QPointer<MediaPlayer> player)
{
    QPointer<StreamTimeshift> self(this);
    if (!m_budget.enabled() || !player)
        co_return;
    const quint64 generation = m_generation;
    const Result<TimeshiftWindow> now = co_await window(player);
    if (!self || generation != m_generation)
        co_return;
    // With the newest moment at 130 s and the play position at 120 s, the lead is 10 s. If the
    // window cannot be read, the lead stays at the 0 set by prepare().
    if (now)
        m_lead = std::max(0.0, now.value().end - now.value().position);
    // libmpv knows the rate only after a second or so of sound; the start does not wait for it.
    m_ratePlayer = player;
    m_rateAttemptsLeft = rateAttempts;
    m_rateTimer.start();
}

QCoro::Task<void> StreamTimeshift::sizeFromRate(QPointer<MediaPlayer> player, quint64 generation)
{
    QPointer<StreamTimeshift> self(this);
    // After ten tries without a rate, the limits written for the assumed rate stay in force.
    if (!player || m_rateAttemptsLeft <= 0)
        co_return;
    --m_rateAttemptsLeft;
    const Result<QString> rate = co_await player->readProperty(QString::fromLatin1(MpvNames::propAudioBitrate));
    if (!self || !player || generation != m_generation)
        co_return;
    // A failed reading and a text that is no number both become 0, which means another try after
    // the interval.
    const int bitsPerSecond = rate ? int(rate.value().toDouble()) : 0;
    if (bitsPerSecond <= 0) {
        m_rateTimer.start();
        co_return;
    }
    const Status written = co_await write(player, TimeshiftBudget::forStream(m_minutes, bitsPerSecond, m_capBytes));
    Q_UNUSED(written);
    if (self)
        emit sized();
}

QCoro::Task<Status> StreamTimeshift::write(QPointer<MediaPlayer> player, TimeshiftBudget budget)
{
    QPointer<StreamTimeshift> self(this);
    const std::pair<const char*, QString> values[] = {
        {MpvNames::optDemuxerSeekableCache,
            QString::fromLatin1(budget.enabled() ? MpvNames::yes : MpvNames::seekableCacheAuto)},
        {MpvNames::optCacheSecs, QString::number(budget.aheadSeconds)},
        {MpvNames::optDemuxerMaxBytes, QString::number(budget.aheadBytes)},
        {MpvNames::optDemuxerMaxBackBytes, QString::number(budget.backBytes)},
    };
    for (const auto& [name, value] : values) {
        // Each write is a wait during which the player may go, so it is tested before every
        // option.
        if (!player)
            co_return gone();
        const Status set = co_await player->setProperty(QString::fromLatin1(name), value);
        if (!self)
            co_return gone();
        if (!set)
            co_return set;
    }
    // Reached only when every option was accepted; after a failure budget() still gives the
    // previous budget.
    m_budget = budget;
    co_return statusOk();
}

QCoro::Task<Result<TimeshiftWindow>> StreamTimeshift::window(QPointer<MediaPlayer> player)
{
    if (!player)
        co_return Result<TimeshiftWindow>::failure(gone().error());
    // Position and cache state are read one after the other, not at one instant; fromCacheState()
    // tolerates a small mismatch between them.
    const Result<QString> position = co_await player->readProperty(QString::fromLatin1(MpvNames::propTimePos));
    if (!player)
        co_return Result<TimeshiftWindow>::failure(gone().error());
    if (!position)
        co_return Result<TimeshiftWindow>::failure(position.error());
    const Result<QString> state = co_await player->readProperty(QString::fromLatin1(MpvNames::propDemuxerCacheState));
    if (!state)
        co_return Result<TimeshiftWindow>::failure(state.error());
    bool numeric = false;
    const double seconds = position.value().toDouble(&numeric);
    const std::optional<TimeshiftWindow> window
        = numeric ? TimeshiftWindow::fromCacheState(state.value().toUtf8(), seconds) : std::nullopt;
    if (!window)
        co_return Result<TimeshiftWindow>::failure(QStringLiteral("nothing cached"));
    co_return Result<TimeshiftWindow>(*window);
}

QCoro::Task<Result<qint64>> StreamTimeshift::behindLiveMs(QPointer<MediaPlayer> player)
{
    QPointer<StreamTimeshift> self(this);
    // Without a timeshift the listener counts as live, so this is 0 and not a failure.
    if (!m_budget.enabled())
        co_return Result<qint64>(0);
    const Result<TimeshiftWindow> now = co_await window(player);
    if (!self)
        co_return Result<qint64>::failure(gone().error());
    if (!now)
        co_return Result<qint64>::failure(now.error());
    co_return Result<qint64>(now.value().behindLiveMs(m_lead));
}

QCoro::Task<Status> StreamTimeshift::seekBy(QPointer<MediaPlayer> player, double seconds)
{
    QPointer<StreamTimeshift> self(this);
    if (!m_budget.enabled())
        co_return Status::failure(QStringLiteral("timeshift off"));
    const Result<TimeshiftWindow> now = co_await window(player);
    if (!self)
        co_return gone();
    if (!now)
        co_return Status::failure(now.error());
    // The target is computed from the window just read, so a move beyond either end stops at that
    // end.
    co_return co_await seekTo(player, now.value().targetFor(seconds, m_lead));
}

QCoro::Task<Status> StreamTimeshift::goLive(QPointer<MediaPlayer> player)
{
    QPointer<StreamTimeshift> self(this);
    // Already live when the timeshift is off, so this succeeds without a seek, whereas seekBy()
    // fails.
    if (!m_budget.enabled())
        co_return statusOk();
    const Result<TimeshiftWindow> now = co_await window(player);
    if (!self)
        co_return gone();
    if (!now)
        co_return Status::failure(now.error());
    co_return co_await seekTo(player, now.value().livePosition(m_lead));
}

QCoro::Task<Status> StreamTimeshift::seekTo(QPointer<MediaPlayer> player, double seconds)
{
    if (!player)
        co_return gone();
    co_return co_await player->seekTo(seconds);
}
