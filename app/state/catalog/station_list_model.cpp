/*
 * Presents stations as rows for QML. setStations replaces the whole list inside a model reset,
 * unless it holds the same records in the same order; get and data then read single rows from it.
 */
#include "state/catalog/station_list_model.h"

namespace {

// Records are shared: the same list holds the same records in the same order.
bool sameRecords(const QList<Station>& a, const QList<Station>& b)
{
    // Equal sizes are also what allows one index to serve both lists below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Order counts: the distinct records A, B against B, A differ at row 0, so a mere re-sort
        // resets the model.
        if (!a.at(i).sharesRecordWith(b.at(i)))
            return false;
    }
    return true;
}

} // namespace

void StationListModel::setStations(QList<Station> stations)
{
    // A reset makes views rebuild their delegates, so an identical list leaves them untouched.
    if (sameRecords(m_stations, stations))
        return;
    const bool countChanges = stations.size() != m_stations.size();
    beginResetModel();
    m_stations = std::move(stations);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

QVariant StationListModel::get(int row) const
{
    // Script code may pass any row; one outside the list gives an invalid QVariant, not a failed
    // assertion in at().
    if (row < 0 || row >= m_stations.size())
        return {};
    return QVariant::fromValue(m_stations.at(row));
}

int StationListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_stations.size());
}

QVariant StationListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Station& s = m_stations.at(index.row());
    switch (role) {
    case StationRole:
        return QVariant::fromValue(s);
    case Qt::DisplayRole:
    case NameRole:
        return s.name();
    case IdRole:
        return s.id();
    case ShortNameRole:
        // Missing texts become empty strings, so delegates can bind them as text; a missing
        // creation date stays an invalid QVariant.
        return s.shortName().value_or(QString());
    case LogoUrlRole:
        return s.logoUrl().value_or(QString());
    case GenreRole:
        return s.genre().value_or(QString());
    case CountryRole:
        return s.country().value_or(QString());
    case PlayCountRole:
        return s.playCount();
    case CreatedAtRole:
        return s.createdAt() ? QVariant(s.createdAt()->toDateTime()) : QVariant();
    case HlsRole:
        return s.hls();
    case HasVideoRole:
        return s.hasVideo();
    case YoutubeIdRole:
        return s.youtubeId().value_or(QString());
    }
    return {};
}

// Delegates bind to these names. A new role needs an entry here as well as a case in data().
QHash<int, QByteArray> StationListModel::roleNames() const
{
    return {
        {StationRole, "station"},
        {IdRole, "stationId"},
        {NameRole, "name"},
        {ShortNameRole, "shortName"},
        {LogoUrlRole, "logoUrl"},
        {GenreRole, "genre"},
        {CountryRole, "country"},
        {PlayCountRole, "playCount"},
        {CreatedAtRole, "createdAt"},
        {HlsRole, "hls"},
        {HasVideoRole, "hasVideo"},
        {YoutubeIdRole, "youtubeId"},
    };
}
