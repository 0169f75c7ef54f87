#pragma once

#include "models/result.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

class PreferenceStore;
class StationPlayer;

// The listener's timeshift: the minutes kept (a preference, 15 at first), how far behind live what
// is heard is while a station plays, and the moves within what is kept.
class TimeshiftState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(int timeshiftMinutes READ minutes NOTIFY minutesChanged)
    Q_PROPERTY(qint64 behindLiveMs READ behindLiveMs NOTIFY behindLiveChanged)
    // As the bar shows it ("−02:15"); empty at the live edge.
    Q_PROPERTY(QString behindLiveText READ behindLiveText NOTIFY behindLiveChanged)
    Q_PROPERTY(QVariantList timeshiftChoices READ choiceList CONSTANT)

public:
    static constexpr int defaultMinutes = 15;
    // How often the figure is read from the engine while a station plays.
    static constexpr int pollMs = 500;

    // `player` may be null (no playback): nothing is ever behind live then.
    TimeshiftState(StationPlayer* player, PreferenceStore* prefs, QObject* parent = nullptr);

    void load();
    int minutes() const { return m_minutes; }
    qint64 behindLiveMs() const { return m_behindLiveMs; }
    QString behindLiveText() const { return behindText(m_behindLiveMs); }

    static const QList<int>& choices();
    // "−m:ss" rounded to whole seconds as "−02:15", "−1:02:15" from an hour on; empty under a second.
    static QString behindText(qint64 ms);

    // Takes the minutes for the next station; false for a choice not offered.
    Q_INVOKABLE QCoro::QmlTask setMinutes(int minutes);
    Q_INVOKABLE QCoro::QmlTask goLive();
    Q_INVOKABLE QCoro::QmlTask seekLive(double seconds);

    QCoro::Task<bool> changeMinutes(int minutes);
    QCoro::Task<Status> moveToLive();
    QCoro::Task<Status> moveBy(double seconds);

signals:
    void minutesChanged();
    void behindLiveChanged();

private:
    QVariantList choiceList() const;
    void followPlayer();
    QCoro::Task<void> refresh();
    void publish(qint64 ms);

    QPointer<StationPlayer> m_player;
    PreferenceStore* m_prefs;
    int m_minutes = defaultMinutes;
    qint64 m_behindLiveMs = 0;
    bool m_reading = false;
    QTimer m_poll;
};
