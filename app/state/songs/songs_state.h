#pragma once

#include "models/songs/song_entry.h"
#include "state/songs/songs_list_model.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <memory>

class CatalogState;
class NowPlayingState;
class PlaybackState;
class PreferenceStore;
class SongJournalStore;

// The songs heard: every title that came on air, with its station and time, kept on disk and bounded,
// and the songs the listener saved, kept until removed. Both searchable; each one click from a search
// page and from its station.
class SongsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(SongsListModel* songsHeard READ heard CONSTANT)
    Q_PROPERTY(SongsListModel* songsSaved READ saved CONSTANT)
    Q_PROPERTY(QString songsQuery READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QStringList songSearchLinks READ searchLinks NOTIFY searchLinksChanged)
    Q_PROPERTY(QStringList songSearchLinkLabels READ searchLinkLabels NOTIFY searchLinksChanged)
    // The newest entries, for the automation's snapshot.
    Q_PROPERTY(QVariantList songs READ newest NOTIFY newestChanged)

public:
    static constexpr int newestCount = 50;

    SongsState(PlaybackState* playback, NowPlayingState* nowPlaying, CatalogState* catalog, PreferenceStore* prefs,
        QObject* parent = nullptr);
    ~SongsState() override;

    // Before load; by default the file in the per-user data folder.
    void setStorePath(const QString& path) { m_storePath = path; }
    QCoro::Task<void> load();
    // Finishes once every change made so far is on disk.
    QCoro::Task<void> flush();

    SongsListModel* heard() { return &m_heard; }
    SongsListModel* saved() { return &m_saved; }
    const SongsListModel* heard() const { return &m_heard; }
    const SongsListModel* saved() const { return &m_saved; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QStringList searchLinks() const { return m_searchLinks; }
    QStringList searchLinkLabels() const;
    QVariantList newest() const;

    // The title on air as the journal keeps it: the stream's own, else the service's track.
    std::optional<QString> titleOnAir() const;

    // Saves or unsaves the song of a heard or saved entry.
    Q_INVOKABLE void setSaved(qint64 id, bool saved);
    Q_INVOKABLE bool isSaved(qint64 id) const { return m_savedIds.contains(id); }
    // Empties the songs heard; the saved ones stay.
    Q_INVOKABLE void clearHeard();
    Q_INVOKABLE void copyTitle(qint64 id) const;
    // Opens the search link at `linkIndex` for the song in the browser; false when nothing opened.
    Q_INVOKABLE bool openSearch(qint64 id, int linkIndex) const;
    // The address it would open; empty when none.
    Q_INVOKABLE QUrl searchAddress(qint64 id, int linkIndex) const;
    // Plays the song's station again; false when the catalog no longer has it.
    Q_INVOKABLE QCoro::QmlTask playAgain(qint64 id);
    // Keeps the usable templates among `patterns`; an empty list brings the defaults back.
    Q_INVOKABLE void setSearchLinks(const QStringList& patterns);
    // Writes both lists to `location` (a path or a file URL) as "csv" or "json".
    Q_INVOKABLE bool exportSongs(const QString& location, const QString& format) const;

signals:
    void queryChanged();
    void searchLinksChanged();
    void newestChanged();

private:
    struct OnAir {
        qint64 stationId = 0;
        QString title; // its key (SongJournalRules::titleKey)
        bool operator==(const OnAir&) const = default;
    };
    void onNowPlayingChanged();
    void keep(const OnAir& onAir, const QString& title, qint64 nowMs);
    void forget(qint64 id);
    std::optional<SongEntry> entry(qint64 id) const;
    QCoro::Task<bool> playStationOf(qint64 id);

    PlaybackState* m_playback;
    NowPlayingState* m_nowPlaying;
    CatalogState* m_catalog;
    PreferenceStore* m_prefs;
    QString m_storePath;
    std::unique_ptr<SongJournalStore> m_store;
    bool m_loaded = false;
    qint64 m_lastId = 0;
    SongsListModel m_heard;
    SongsListModel m_saved;
    QSet<qint64> m_savedIds;
    QString m_query;
    QStringList m_searchLinks;
    std::optional<OnAir> m_onAir;
    // This run's onsets of each title per station, and the entry that stands for its latest play.
    QHash<qint64, QHash<QString, QList<qint64>>> m_onsets;
    QHash<qint64, QHash<QString, qint64>> m_entryOf;
};
