/*
 * Presents a list of songs through a second list, m_shown, which holds the ascending indexes into
 * m_entries of the rows that match the query. m_search keeps its folded texts in the same order as
 * m_entries, so every change to the entries goes to both, and m_shown is then shifted or rebuilt.
 * Rows are announced to the views by their position in m_shown, while countChanged also covers the
 * total.
 */
#include "state/songs/songs_list_model.h"

#include "models/songs/song_title_split.h"

#include <QDateTime>

int SongsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant SongsListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SongEntry& entry = m_entries.at(m_shown.at(index.row()));
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case ArtistRole:
        return SongTitleParts::split(entry.title).artist;
    case SongRole:
        return SongTitleParts::split(entry.title).title;
    case StationIdRole:
        return entry.stationId;
    case StationNameRole:
        return entry.stationName;
    case LogoUrlRole:
        return entry.logoUrl;
    case HeardAtRole:
        return entry.heardAtMs;
    case TimeRole:
        return QDateTime::fromMSecsSinceEpoch(entry.heardAtMs).toString(QStringLiteral("HH:mm"));
    case DayRole:
        return QDateTime::fromMSecsSinceEpoch(entry.heardAtMs).date().toString(Qt::ISODate);
    case SavedRole:
        return m_savedIds.contains(entry.id);
    case DayStartRole:
        // Compares with the row shown above, not with the entry before it in the full list, so a
        // filtered list still gets its day headings. Days are in local time.
        return index.row() == 0
            || QDateTime::fromMSecsSinceEpoch(m_entries.at(m_shown.at(index.row() - 1)).heardAtMs).date()
            != QDateTime::fromMSecsSinceEpoch(entry.heardAtMs).date();
    default:
        return {};
    }
}

QHash<int, QByteArray> SongsListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {TitleRole, "title"}, {ArtistRole, "artist"}, {SongRole, "song"},
        {StationIdRole, "stationId"}, {StationNameRole, "stationName"}, {LogoUrlRole, "logoUrl"},
        {HeardAtRole, "heardAt"}, {TimeRole, "time"}, {DayRole, "day"}, {SavedRole, "saved"},
        {DayStartRole, "dayStart"}};
}

std::optional<SongEntry> SongsListModel::find(qint64 id) const
{
    for (const SongEntry& entry : m_entries) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

void SongsListModel::setEntries(QList<SongEntry> entries)
{
    // The old m_shown indexes do not fit the new entries, so all three members change inside one
    // reset.
    beginResetModel();
    m_entries = std::move(entries);
    m_search.setEntries(m_entries);
    m_shown = m_search.matches(m_query);
    endResetModel();
    emit countChanged();
}

void SongsListModel::prepend(const SongEntry& entry)
{
    m_entries.prepend(entry);
    m_search.prepend(entry);
    // Every older entry moved down by one: {0, 2} becomes {1, 3} before 0 is put in front.
    for (qsizetype& shown : m_shown)
        ++shown;
    SongSearch single;
    single.setEntries({entry});
    // A song that does not match adds no row, yet the total still grows, so countChanged goes out
    // either way.
    if (!single.matches(m_query).isEmpty()) {
        beginInsertRows({}, 0, 0);
        m_shown.prepend(0);
        endInsertRows();
        // The row below may no longer start its day.
        if (m_shown.size() > 1)
            emit dataChanged(index(1), index(1), {DayStartRole});
    }
    emit countChanged();
}

void SongsListModel::remove(qint64 id)
{
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(), [id](const SongEntry& e) { return e.id == id; });
    if (it == m_entries.cend())
        return;
    const qsizetype at = it - m_entries.cbegin();
    // Found before m_shown changes; -1 means the filter hides the entry and no row signals are
    // due.
    const qsizetype row = rowOf(at);
    if (row >= 0)
        beginRemoveRows({}, int(row), int(row));
    m_entries.removeAt(at);
    m_search.removeAt(at);
    if (row >= 0)
        m_shown.removeAt(row);
    // Removing entry 2 from {0, 2, 5} leaves {0, 5}, and 5 then becomes 4 because the entries
    // after the removed one moved up.
    for (qsizetype& shown : m_shown) {
        if (shown > at)
            --shown;
    }
    if (row >= 0) {
        endRemoveRows();
        // The row that took its place may now start its day.
        if (row < m_shown.size())
            emit dataChanged(index(int(row)), index(int(row)), {DayStartRole});
    }
    emit countChanged();
}

void SongsListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

void SongsListModel::setSavedIds(const QSet<qint64>& ids)
{
    const QSet<qint64> before = m_savedIds;
    m_savedIds = ids;
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        const qint64 id = m_entries.at(m_shown.at(row)).id;
        // Only rows whose mark flips are announced, which spares the views a reset.
        if (before.contains(id) != ids.contains(id))
            emit dataChanged(index(int(row)), index(int(row)), {SavedRole});
    }
}

void SongsListModel::refilter()
{
    beginResetModel();
    m_shown = m_search.matches(m_query);
    endResetModel();
    emit countChanged();
}

qsizetype SongsListModel::rowOf(qsizetype entryIndex) const
{
    // The binary search needs m_shown ascending. In {1, 4} a search for 3 stops at 4, which
    // differs, so the answer is -1.
    const auto it = std::lower_bound(m_shown.cbegin(), m_shown.cend(), entryIndex);
    return it != m_shown.cend() && *it == entryIndex ? it - m_shown.cbegin() : -1;
}
