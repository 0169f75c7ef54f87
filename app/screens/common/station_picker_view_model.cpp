/*
 * Filters a list of stations by a search text. Loading the stations prepares lower-cased copies of
 * their searchable texts and clears the query; a query change then searches those copies and
 * passes the matches to the results model. Binding a state loads nothing by itself: reload does.
 */
#include "screens/common/station_picker_view_model.h"

#include "state/app_state.h"

namespace {

QString folded(const std::optional<QString>& text)
{
    return text ? text->toLower() : QString();
}

} // namespace

StationPickerViewModel::StationPickerViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void StationPickerViewModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    applyQuery();
}

void StationPickerViewModel::reload()
{
    setOffered(state() ? state()->schedule()->pickerStations() : QList<Station>());
}

void StationPickerViewModel::setOffered(const QList<Station>& stations)
{
    // Entry i of the lowered texts belongs to station i, so both lists must be replaced together.
    m_offered = stations;
    // Lower-cased once, so that a keystroke over a large catalog only compares.
    m_lowered.clear();
    m_lowered.reserve(stations.size());
    for (const Station& station : stations)
        m_lowered.push_back({station.name().toLower(), folded(station.shortName()), folded(station.genre())});
    emit offeredChanged();
    if (!m_query.isEmpty()) {
        m_query.clear();
        emit queryChanged();
    }
    applyQuery();
}

void StationPickerViewModel::applyQuery()
{
    // " Jazz " searches as "jazz", and a query of blanks alone shows the whole offer.
    const QString q = m_query.trimmed().toLower();
    if (q.isEmpty()) {
        m_results.setStations(m_offered);
        return;
    }
    QList<Station> found;
    for (qsizetype i = 0; i < m_offered.size(); ++i) {
        const Entry& entry = m_lowered[size_t(i)];
        if (entry.name.contains(q) || entry.shortName.contains(q) || entry.genre.contains(q))
            found.append(m_offered.at(i));
    }
    m_results.setStations(std::move(found));
}
