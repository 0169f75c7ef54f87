#pragma once

#include "models/catalog/station.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <chrono>

class PreferenceStore;
class StateTimers;
class StationPlayer;

// Brings a station back after its stream was lost while it played: the same station is opened again
// after growing pauses until it plays, or until the limit has passed. The playback part owns it and
// cancels it when the listener stops, pauses or chooses another station.
class StreamReconnect : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)
    // The listener's switch; on unless turned off.
    Q_PROPERTY(bool autoReconnect READ autoReconnect NOTIFY autoReconnectChanged)

public:
    // The pauses double from `firstDelay` up to `maxDelay`; no attempt starts after `giveUpAfter`
    // from the loss. Tests shorten them.
    struct Policy {
        std::chrono::milliseconds firstDelay{1000};
        std::chrono::milliseconds maxDelay{30000};
        std::chrono::milliseconds giveUpAfter{600000};
    };

    StreamReconnect(StationPlayer* player, PreferenceStore* prefs, StateTimers* timers, QObject* parent = nullptr);

    void load();
    void setPolicy(Policy policy) { m_policy = policy; }
    // Stops observing the player.
    void detach();

    // The pause before attempt `attempt` (0 for the first).
    static std::chrono::milliseconds delayBefore(int attempt, const Policy& policy);

    Q_INVOKABLE QCoro::QmlTask setAutoReconnect(bool on);
    // Ends a reconnection without touching the player.
    void cancel();

    bool reconnecting() const { return m_reconnecting; }
    bool autoReconnect() const { return m_autoReconnect; }

signals:
    void reconnectingChanged();
    void autoReconnectChanged();
    // The limit passed without the station playing again; the player has stopped.
    void gaveUp(const Station& station);

private:
    void onStreamLost();
    void scheduleAttempt();
    QCoro::Task<void> attempt(quint64 generation);
    QCoro::Task<void> storeAutoReconnect(bool on);
    void setReconnecting(bool on);

    QPointer<StationPlayer> m_player;
    PreferenceStore* m_prefs;
    StateTimers* m_timers;
    Policy m_policy;
    bool m_autoReconnect = true;
    bool m_reconnecting = false;
    int m_attempt = 0;
    // Since the loss; monotonic, so that a change of the system clock does not move the limit.
    QElapsedTimer m_sinceLoss;
    // A cancel makes the attempt under way and the one waiting stale.
    quint64 m_generation = 0;
};
