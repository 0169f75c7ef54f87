#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class CatalogState;
class ListenerSession;
class OwnStationsState;
class SettingsState;

// The favourites as playlist files: written as M3U or PLS, own stations included; read from M3U,
// M3U8, PLS or XSPF into the favourites, catalog stations by their address and the rest as own
// stations. What a file could not give is listed, one line per entry.
class PlaylistsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    // The outcome of the last export or import (null before one), and the entries it skipped.
    Q_PROPERTY(QVariant playlistMessage READ messageValue NOTIFY playlistResultChanged)
    Q_PROPERTY(QStringList playlistSkipped READ skipped NOTIFY playlistResultChanged)

public:
    struct ImportCounts {
        int added = 0;
        int present = 0;
        int skipped = 0;
    };

    PlaylistsState(CatalogState* catalog, ListenerSession* session, OwnStationsState* own, SettingsState* settings,
        QObject* parent = nullptr);

    // `location` is a path or a file URL (what a file dialog gives). `format` is "m3u" or "pls".
    // Answers whether the file was written.
    Q_INVOKABLE bool exportFavorites(const QString& location, const QString& format);
    // Answers the counts ("added", "present", "skipped"), or null when the file cannot be read.
    Q_INVOKABLE QCoro::QmlTask importPlaylist(const QString& location);

    QCoro::Task<std::optional<ImportCounts>> import(QString location);

    std::optional<QString> message() const { return m_message; }
    QStringList skipped() const { return m_skipped; }

signals:
    void playlistResultChanged();

private:
    void report(std::optional<QString> message, QStringList skipped = {});
    QVariant messageValue() const;

    CatalogState* m_catalog;
    ListenerSession* m_session;
    OwnStationsState* m_own;
    SettingsState* m_settings;
    std::optional<QString> m_message;
    QStringList m_skipped;
};
