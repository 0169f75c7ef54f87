#pragma once

#include "models/catalog/station_program.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class NowPlayingState;
class PlaybackState;
class StateTimers;

// Stops playback after a chosen time or at the end of the programme on air. The last part of the
// time fades the player's volume out; after the stop the player has the listener's volume again,
// which the fade never changes.
class SleepTimerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    // Whole seconds until the stop, or null while no timer runs.
    Q_PROPERTY(QVariant sleepRemaining READ sleepRemainingValue NOTIFY sleepRemainingChanged)
    // The same as the bar shows it ("m:ss"), empty while no timer runs.
    Q_PROPERTY(QString sleepRemainingText READ sleepRemainingText NOTIFY sleepRemainingChanged)
    // The running timer stops at the end of the programme.
    Q_PROPERTY(bool sleepUntilProgramEnd READ sleepUntilProgramEnd NOTIFY sleepRemainingChanged)
    // When the programme on air ends ("HH:MM") while the schedule knows it, else null.
    Q_PROPERTY(QVariant sleepProgramEnd READ sleepProgramEndValue NOTIFY sleepProgramEndChanged)
    // The minutes offered.
    Q_PROPERTY(QVariantList sleepChoices READ sleepChoiceList CONSTANT)

public:
    using Clock = std::function<QDateTime()>;
    // The countdown's tick and the fade at its end; tests shorten them.
    struct Timing {
        std::chrono::milliseconds tick{1000};
        std::chrono::seconds fade{30};
    };

    SleepTimerState(
        PlaybackState* playback, NowPlayingState* nowPlaying, StateTimers* timers, QObject* parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setTiming(Timing timing) { m_timing = timing; }

    static const QList<int>& choices();
    // When `program` ends, if it is on air at `now` and its times are known.
    static std::optional<QDateTime> programEnd(const StationProgram& program, const QDateTime& now);
    // The share of the listener's volume left with `remaining` of a fade of `fade`.
    static double fadeLevel(std::chrono::milliseconds remaining, std::chrono::milliseconds fade);
    // "m:ss", or "h:mm:ss" from an hour on.
    static QString remainingText(int seconds);

    // Stops playback after `minutes`; 0 cancels. Answers false, changing nothing, while nothing plays.
    Q_INVOKABLE bool start(int minutes);
    // Stops playback when the programme on air ends; false while that is not known.
    Q_INVOKABLE bool startUntilProgramEnd();
    // Gives the player the listener's volume back if the fade had begun.
    Q_INVOKABLE void cancel();

    std::optional<int> sleepRemaining() const;
    QString sleepRemainingText() const;
    bool sleepUntilProgramEnd() const { return m_deadline && m_untilProgramEnd; }
    std::optional<QDateTime> sleepProgramEnd() const;

signals:
    void sleepRemainingChanged();
    void sleepProgramEndChanged();

private:
    bool run(const QDateTime& deadline, bool untilProgramEnd);
    void onTick();
    QCoro::Task<void> finish();
    void restoreVolume();

    QVariant sleepRemainingValue() const;
    QVariant sleepProgramEndValue() const;
    QVariantList sleepChoiceList() const;

    PlaybackState* m_playback;
    NowPlayingState* m_nowPlaying;
    StateTimers* m_timers;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    Timing m_timing;
    std::optional<QDateTime> m_deadline;
    bool m_untilProgramEnd = false;
    bool m_fading = false;
};
