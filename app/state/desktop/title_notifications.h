#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class NowPlayingState;
class PlaybackState;
class PreferenceStore;

// Tells the desktop when the title on air changes: only when the listener asked for it, never while the
// window is in front, and at most once per interval; a change within the interval is told when it ends,
// if it is still on air then.
class TitleNotifications : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool titleNotificationsEnabled READ enabled NOTIFY enabledChanged)

public:
    static constexpr std::chrono::milliseconds defaultInterval{10000};

    TitleNotifications(
        PlaybackState* playback, NowPlayingState* nowPlaying, PreferenceStore* prefs, QObject* parent = nullptr);

    void load();

    bool enabled() const { return m_enabled; }
    Q_INVOKABLE QCoro::QmlTask setEnabled(bool enabled);

    // Whether the listener is looking at the window; by default never.
    void setWindowInFront(std::function<bool()> inFront) { m_inFront = std::move(inFront); }
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }

signals:
    void enabledChanged();
    // `logo` may be empty.
    void notice(const QString& title, const QString& stationName, const QUrl& logo);

private:
    struct OnAir {
        qint64 stationId = 0;
        QString title;
        bool operator==(const OnAir&) const = default;
    };

    QCoro::Task<void> storeEnabled(bool enabled);
    std::optional<OnAir> onAir() const;
    void onNowPlayingChanged();
    void tell();

    PlaybackState* m_playback;
    NowPlayingState* m_nowPlaying;
    PreferenceStore* m_prefs;
    std::function<bool()> m_inFront = [] { return false; };
    std::chrono::milliseconds m_interval = defaultInterval;
    bool m_enabled = false;
    std::optional<OnAir> m_seen;
    std::optional<OnAir> m_told;
    QElapsedTimer m_sinceTold;
    QTimer m_deferred;
};
