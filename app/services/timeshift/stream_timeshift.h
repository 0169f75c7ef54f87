#pragma once

#include "models/result.h"
#include "services/timeshift/timeshift_budget.h"
#include "services/timeshift/timeshift_window.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>

class MediaPlayer;

// The timeshift of the playing stream: libmpv's demuxer cache sized for the minutes asked (with a
// hard cap), seeking within it, and how far behind the live edge the play position is. libmpv goes
// on reading while paused as long as the cache has room, so a pause keeps receiving.
class StreamTimeshift : public QObject {
    Q_OBJECT
public:
    explicit StreamTimeshift(QObject* parent = nullptr);

    // For the next stream; 0 turns the timeshift off (the flat-memory cache).
    void setMinutes(int minutes);
    int minutes() const { return m_minutes; }
    // The most one side of the cache holds, for tests and the benchmark.
    void setCapBytes(qint64 bytes) { m_capBytes = bytes; }
    // What the cache holds now (or will, for the next stream).
    const TimeshiftBudget& budget() const { return m_budget; }

    // Writes the cache's limits for a stream about to open, at the assumed rate.
    QCoro::Task<Status> prepare(QPointer<MediaPlayer> player);
    // Once the stream plays: sizes the cache from its rate and notes the read-ahead at the live edge.
    QCoro::Task<void> began(QPointer<MediaPlayer> player);

    QCoro::Task<Result<TimeshiftWindow>> window(QPointer<MediaPlayer> player);
    QCoro::Task<Result<qint64>> behindLiveMs(QPointer<MediaPlayer> player);
    // Moves the play position by `seconds` (negative: back), within what the cache holds.
    QCoro::Task<Status> seekBy(QPointer<MediaPlayer> player, double seconds);
    QCoro::Task<Status> goLive(QPointer<MediaPlayer> player);

signals:
    // The cache was sized from the stream's own rate.
    void sized();

private:
    static constexpr std::chrono::milliseconds rateRetry{500};
    static constexpr int rateAttempts = 10;

    QCoro::Task<void> sizeFromRate(QPointer<MediaPlayer> player, quint64 generation);
    QCoro::Task<Status> write(QPointer<MediaPlayer> player, TimeshiftBudget budget);
    QCoro::Task<Status> seekTo(QPointer<MediaPlayer> player, double seconds);

    int m_minutes = 0;
    qint64 m_capBytes = TimeshiftBudget::defaultCapBytes;
    TimeshiftBudget m_budget;
    // Seconds the newest cached moment runs ahead of the play position when live.
    double m_lead = 0;
    // Counts the streams prepared, so that a late sizing leaves the next stream alone.
    quint64 m_generation = 0;
    // The next try at the stream's rate: a timer of this object, so that no waiting outlives it.
    QTimer m_rateTimer;
    QPointer<MediaPlayer> m_ratePlayer;
    int m_rateAttemptsLeft = 0;
};
