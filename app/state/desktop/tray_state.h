#pragma once

#include "models/catalog/station.h"
#include "models/tray_menu_entry.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

class CatalogState;
class NowPlayingState;
class PlaybackState;
class PreferenceStore;
class SettingsState;

// The tray icon: what its tooltip and menu show, what a menu line does, the stations played last, and
// whether closing the window leaves the player running in the tray.
class TrayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool trayAvailable READ available NOTIFY availableChanged)
    Q_PROPERTY(bool closeToTray READ closeToTray NOTIFY closeToTrayChanged)
    Q_PROPERTY(QString trayToolTip READ toolTip NOTIFY contentChanged)

public:
    static constexpr int recentLimit = 5;

    TrayState(PlaybackState* playback, NowPlayingState* nowPlaying, CatalogState* catalog, SettingsState* settings,
        PreferenceStore* prefs, QObject* parent = nullptr);

    void load();

    // Whether this desktop shows tray icons; the root finds out.
    bool available() const { return m_available; }
    void setAvailable(bool available);

    // The listener's choice; it only takes effect where a tray exists.
    bool closeToTray() const { return m_closeToTray; }
    Q_INVOKABLE QCoro::QmlTask setCloseToTray(bool enabled);
    bool keepsRunningOnClose() const { return m_available && m_closeToTray; }

    QString toolTip() const;
    QList<TrayMenuEntry> menu() const;
    // Newest first, at most `recentLimit`, only stations the catalog knows.
    QList<Station> recentStations() const;

    // Carries out a menu line; showing the window and quitting are the root's, through the signals.
    void trigger(const TrayMenuEntry& entry);

signals:
    void availableChanged();
    void closeToTrayChanged();
    void contentChanged();
    void showWindowRequested();
    void quitRequested();
    // The songs heard come up in the window.
    void songsRequested();

private:
    QCoro::Task<void> storeCloseToTray(bool enabled);
    void rememberPlayingStation();

    PlaybackState* m_playback;
    NowPlayingState* m_nowPlaying;
    CatalogState* m_catalog;
    SettingsState* m_settings;
    PreferenceStore* m_prefs;
    bool m_available = false;
    bool m_closeToTray = false;
    QList<qint64> m_recentIds;
};
