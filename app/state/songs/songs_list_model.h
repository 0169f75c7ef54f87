#pragma once

#include "models/songs/song_entry.h"
#include "state/songs/song_search.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QSet>

// A list of songs as the page shows it, newest first, narrowed by the search text. It keeps the whole
// list and the indexes of the rows shown.
class SongsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of SongsState")

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        SongRole,
        StationIdRole,
        StationNameRole,
        LogoUrlRole,
        HeardAtRole,
        TimeRole,
        DayRole,
        SavedRole,
        // The first row shown of its day: a day's heading goes above it.
        DayStartRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SongEntry>& entries() const { return m_entries; }
    int totalCount() const { return int(m_entries.size()); }
    std::optional<SongEntry> find(qint64 id) const;

    void setEntries(QList<SongEntry> entries);
    void prepend(const SongEntry& entry);
    void remove(qint64 id);
    void setQuery(const QString& query);
    // The ids of the saved songs, for the heart of each row.
    void setSavedIds(const QSet<qint64>& ids);

signals:
    void countChanged();

private:
    void refilter();
    qsizetype rowOf(qsizetype entryIndex) const;

    QList<SongEntry> m_entries;
    SongSearch m_search;
    QString m_query;
    QList<qsizetype> m_shown;
    QSet<qint64> m_savedIds;
};
