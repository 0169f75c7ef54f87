/*
 * Restores the timer switch and the start-up station from the preferences, offers them to QML as
 * properties, and keeps the station's id current when stations are merged. load() fills the fields
 * and announces them; autoPlayStation() then turns the stored id into a station that can be
 * played, asking the catalog first. applyIdMerges() moves the same id on in memory and in the
 * store. An absent id means that no start-up station is chosen, and both functions return early on
 * it.
 */
#include "state/schedule_state.h"

#include "services/prefs/preference_store.h"
#include "state/catalog_rules.h"
#include "state/catalog_state.h"
#include "state/pref_keys.h"
#include "state/state_values.h"

#include <QCoroFuture>

using StateValues::orNull;

ScheduleState::ScheduleState(PreferenceStore* prefs, CatalogState* catalog, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_catalog(catalog)
{
}

void ScheduleState::load()
{
    // The stored timer schedule is decoded here once schedule items exist.
    m_scheduleEnabled = m_prefs->getBool(PrefKeys::scheduleEnabled).value_or(true);
    emit scheduleChanged();
    m_autoPlayEnabled = m_prefs->getBool(PrefKeys::autoPlayEnabled).value_or(false);
    m_autoPlayStationId = m_prefs->getInt(PrefKeys::autoPlayStationId);
    m_autoPlayStationName = m_prefs->getString(PrefKeys::autoPlayStationName);
    emit autoPlayChanged();
}

std::optional<Station> ScheduleState::autoPlayStation() const
{
    if (!m_autoPlayStationId)
        return std::nullopt;
    if (std::optional<Station> found = m_catalog->findStation(*m_autoPlayStationId))
        return found;
    if (!m_autoPlayStationName || m_autoPlayStationName->isEmpty())
        return std::nullopt;
    Station::Fields standBy;
    standBy.id = *m_autoPlayStationId;
    standBy.name = *m_autoPlayStationName;
    // With no catalog record to ask, the play address is built from the id alone: id 42 gives
    // "/s/42".
    standBy.playUrl = QStringLiteral("/s/") + QString::number(*m_autoPlayStationId);
    return Station(std::move(standBy));
}

QCoro::Task<void> ScheduleState::applyIdMerges(QHash<qint64, qint64> merges)
{
    // The timer schedule's station ids are rewritten here once timers exist.
    if (!m_autoPlayStationId)
        co_return;
    const qint64 resolved = CatalogRules::resolveMergedId(merges, *m_autoPlayStationId);
    if (resolved == *m_autoPlayStationId)
        co_return;
    m_autoPlayStationId = resolved;
    emit autoPlayChanged();
    co_await m_prefs->setInt(PrefKeys::autoPlayStationId, resolved);
}

QVariant ScheduleState::lastScheduleFireKeyValue() const
{
    return orNull(m_lastScheduleFireKey);
}
QVariant ScheduleState::autoPlayStationIdValue() const
{
    return orNull(m_autoPlayStationId);
}
QVariant ScheduleState::autoPlayStationNameValue() const
{
    return orNull(m_autoPlayStationName);
}
