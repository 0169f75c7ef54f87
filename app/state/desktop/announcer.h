#pragma once

#include <QObject>
#include <QQmlEngine>

#include <optional>

class NowPlayingState;
class PlaybackState;
class SettingsState;

// What a screen reader is told as playback changes, in the listener's language: the station that
// becomes current, the title that comes on air, an error that appears. Each change is told once; a
// value that comes back after it was gone (the same error again) is a new change.
class Announcer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(QString announcement READ announcement NOTIFY announced)

public:
    Announcer(PlaybackState* playback, NowPlayingState* nowPlaying, SettingsState* settings, QObject* parent = nullptr);

    // The last thing told; empty before the first.
    QString announcement() const { return m_announcement; }

signals:
    void announced(const QString& text);

private:
    void onStationChanged();
    void onTitleChanged();
    void onErrorChanged();
    void announce(const QString& text);

    PlaybackState* m_playback;
    NowPlayingState* m_nowPlaying;
    SettingsState* m_settings;
    std::optional<qint64> m_stationId;
    std::optional<QString> m_title;
    std::optional<QString> m_error;
    QString m_announcement;
};
