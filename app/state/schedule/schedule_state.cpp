/*
 * Keeps the list of timers and the start-up station in memory and in the preference store, and
 * fires what is due through the play and record handlers set from outside. Changes from QML go
 * through private coroutines that update the members first, wait for the store, and then emit
 * their signals. A periodic tick compares the clock with the list and remembers the minute it last
 * fired in. The start-up station as it would play and the answer whether pickers have stations are
 * derived from the catalog and the favourites, and recomputed when those change.
 */
#include "state/schedule/schedule_state.h"

#include "services/prefs/preference_store.h"
#include "state/catalog/catalog_rules.h"
#include "state/catalog/catalog_state.h"
#include "state/schedule/schedule_rules.h"
#include "state/session/listener_session.h"
#include "state/session/pref_keys.h"
#include "state/state_timers.h"
#include "state/state_values.h"
#include "util/log_categories.h"

#include <QCoroFuture>
#include <QPointer>
#include <QSet>

#include <cmath>

using StateValues::assign;
using StateValues::orNull;

namespace {
const QString tickTimer = QStringLiteral("schedule");
}

ScheduleState::ScheduleState(
    PreferenceStore* prefs, CatalogState* catalog, ListenerSession* session, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_catalog(catalog)
    , m_session(session)
    , m_timers(timers)
{
    // The derived facts rest on three sources: the catalog, the favourites and the stored start-up
    // id and name. Each source's signal leads to the same recomputation, so code that changes the
    // id or name must emit `autoPlayChanged` to keep `m_autoPlayStation` current.
    connect(m_catalog, &CatalogState::stationsReplaced, this, &ScheduleState::syncCatalogFacts);
    connect(m_session, &ListenerSession::favoritesChanged, this, &ScheduleState::syncCatalogFacts);
    connect(this, &ScheduleState::autoPlayChanged, this, &ScheduleState::syncCatalogFacts);
}

QCoro::Task<void> ScheduleState::load()
{
    // The object may be destroyed while a coroutine waits. The guard then turns null, and no
    // member may be touched after the `co_await`; the other coroutines here that go on to use
    // members after waiting follow the same pattern.
    QPointer<ScheduleState> self(this);
    co_await loadSchedule();
    if (!self)
        co_return;
    // With nothing stored, timers are switched on and start-up play is off.
    if (assign(m_scheduleEnabled, m_prefs->getBool(PrefKeys::scheduleEnabled).value_or(true)))
        emit scheduleEnabledChanged();
    m_autoPlayEnabled = m_prefs->getBool(PrefKeys::autoPlayEnabled).value_or(false);
    m_autoPlayStationId = m_prefs->getInt(PrefKeys::autoPlayStationId);
    m_autoPlayStationName = m_prefs->getString(PrefKeys::autoPlayStationName);
    // Emitted whether or not anything was stored, which also runs the first computation of the
    // derived facts after loading.
    emit autoPlayChanged();
}

QCoro::Task<void> ScheduleState::loadSchedule()
{
    const std::optional<PreferenceStore::Value> stored = m_prefs->value(PrefKeys::schedule);
    if (!stored)
        co_return;
    // Null when the stored value is of another type than text; that case takes the same path as
    // text that does not parse.
    const QString* text = std::get_if<QString>(&*stored);
    Result<QList<ScheduleItem>> items = text ? ScheduleItem::listFromJsonText(*text)
                                             : Result<QList<ScheduleItem>>::failure(QStringLiteral("not a text"));
    if (items) {
        m_schedule = std::move(items).value();
        emit scheduleChanged();
        co_return;
    }
    // Kept aside rather than dropped: the next change of the schedule would overwrite it.
    qCWarning(lcSchedule).noquote() << "the stored schedule is unreadable (" << items.error()
                                    << "); starting with none, the stored value is kept under"
                                    << PrefKeys::unreadableSchedule;
    // The copy goes to its own key before the original is removed, so the value is not given up
    // before it has been handed over.
    PreferenceStore::Value aside = *stored;
    m_prefs->set(PrefKeys::unreadableSchedule, std::move(aside));
    co_await m_prefs->remove(PrefKeys::schedule);
}

void ScheduleState::startTicking()
{
    // With a period of 15 seconds a minute sees about four ticks, so a late one does not skip the
    // minute; `tickSchedule` makes sure that only one of them fires.
    m_timers->startPeriodic(tickTimer, tickPeriodMs, [this] { tickSchedule(); });
}

QCoro::QmlTask ScheduleState::addSchedule(const Station& station, const QString& time)
{
    // The private coroutines take their arguments by value: their frames own the copies, so the
    // references given here may end while the store is still writing.
    return add(station, time, 0, true, false);
}

QCoro::QmlTask ScheduleState::addRecordingSchedule(
    const Station& station, const QString& time, double minutes, bool switchStation, bool muted)
{
    // A number from QML may be NaN or infinite. Both become 0, as does a negative length: -5 gives
    // 0, while 1.5 stays 1.5.
    return add(station, time, std::isfinite(minutes) ? std::max(0.0, minutes) : 0.0, switchStation, muted);
}

QCoro::QmlTask ScheduleState::removeSchedule(const QString& id)
{
    return remove(id);
}

QCoro::QmlTask ScheduleState::setScheduleItemEnabled(const QString& id, bool enabled)
{
    return switchItem(id, enabled);
}

QCoro::QmlTask ScheduleState::setScheduleEnabled(bool enabled)
{
    return switchSchedule(enabled);
}

QCoro::QmlTask ScheduleState::setAutoPlayEnabled(bool enabled)
{
    return switchAutoPlay(enabled);
}

QCoro::QmlTask ScheduleState::setAutoPlayStation(const Station& station)
{
    return chooseAutoPlayStation(station);
}

QString ScheduleState::newItemId(const QDateTime& now) const
{
    // Two timers made within one millisecond (a script, a fast double action) still get their own ids.
    qint64 id = now.toMSecsSinceEpoch();
    // The lambda is built anew on each pass, so its text follows the raised id: with 1000 and 1001
    // taken, the answer is "1002".
    while (std::any_of(m_schedule.cbegin(), m_schedule.cend(),
        [text = QString::number(id)](const ScheduleItem& item) { return item.id() == text; }))
        ++id;
    return QString::number(id);
}

// `time` must be in the "HH:MM" form, because sorting and the due check compare it as text. The
// name and stream address are stored with the timer so that it can still play when the catalog
// does not know the station.
QCoro::Task<void> ScheduleState::add(
    Station station, QString time, double recordMinutes, bool switchStation, bool muted)
{
    ScheduleItem::Fields f;
    f.recordMinutes = recordMinutes;
    f.switchStation = switchStation;
    f.muted = muted;
    f.id = newItemId(m_clock());
    f.time = std::move(time);
    f.stationId = station.id();
    f.stationName = station.name();
    f.streamUrl = station.playUrl();
    QList<ScheduleItem> items = m_schedule;
    items.append(ScheduleItem(std::move(f)));
    QList<ScheduleItem> sorted = ScheduleRules::sortedByTime(std::move(items));
    co_await replaceSchedule(std::move(sorted));
}

QCoro::Task<void> ScheduleState::remove(QString id)
{
    QList<ScheduleItem> items = m_schedule;
    // An id that matches no timer leaves the list as it was, yet the list is still stored and the
    // signals still go out.
    items.removeIf([&id](const ScheduleItem& item) { return item.id() == id; });
    co_await replaceSchedule(std::move(items));
}

QCoro::Task<void> ScheduleState::switchItem(QString id, bool enabled)
{
    QList<ScheduleItem> items;
    items.reserve(m_schedule.size());
    for (const ScheduleItem& item : m_schedule)
        items.append(item.id() == id ? item.withEnabled(enabled) : item);
    co_await replaceSchedule(std::move(items));
}

// The one path for edits of the list. The new list counts at once, so a tick during the write
// already sees it; the signals wait until the write is over. Callers pass a list that is already
// sorted.
QCoro::Task<void> ScheduleState::replaceSchedule(QList<ScheduleItem> items)
{
    QPointer<ScheduleState> self(this);
    m_schedule = std::move(items);
    co_await persistSchedule();
    if (!self)
        co_return;
    emit scheduleChanged();
    emit cloudSettingsEdited();
}

QCoro::Task<void> ScheduleState::persistSchedule()
{
    co_await m_prefs->setString(PrefKeys::schedule, ScheduleItem::listToJsonText(m_schedule));
}

QCoro::Task<void> ScheduleState::switchSchedule(bool enabled)
{
    QPointer<ScheduleState> self(this);
    m_scheduleEnabled = enabled;
    co_await m_prefs->setBool(PrefKeys::scheduleEnabled, enabled);
    if (!self)
        co_return;
    emit scheduleEnabledChanged();
    emit cloudSettingsEdited();
}

QCoro::Task<void> ScheduleState::switchAutoPlay(bool enabled)
{
    QPointer<ScheduleState> self(this);
    m_autoPlayEnabled = enabled;
    co_await m_prefs->setBool(PrefKeys::autoPlayEnabled, enabled);
    if (!self)
        co_return;
    emit autoPlayChanged();
    emit cloudSettingsEdited();
}

QCoro::Task<void> ScheduleState::chooseAutoPlayStation(Station station)
{
    QPointer<ScheduleState> self(this);
    m_autoPlayStationId = station.id();
    m_autoPlayStationName = station.name();
    m_prefs->setInt(PrefKeys::autoPlayStationId, station.id());
    m_prefs->setString(PrefKeys::autoPlayStationName, station.name());
    co_await m_prefs->setString(PrefKeys::autoPlayStreamUrl, station.playUrl());
    if (!self)
        co_return;
    emit autoPlayChanged();
    emit cloudSettingsEdited();
}

QCoro::Task<void> ScheduleState::applyCloudSettings(ListenerSettings settings)
{
    QPointer<ScheduleState> self(this);
    // An empty list from the account leaves this computer's timers alone. Otherwise the account's
    // list decides which timers exist: with A and B here and B and C there, the result is B, with
    // the recording set here, and C.
    if (!settings.schedule().isEmpty()) {
        // The account's copy carries no recording: a timer this computer records keeps recording.
        QList<ScheduleItem> items;
        for (const ScheduleItem& item : settings.schedule()) {
            const auto local = std::find_if(m_schedule.cbegin(), m_schedule.cend(),
                [&item](const ScheduleItem& mine) { return mine.id() == item.id(); });
            items.append(local == m_schedule.cend() ? item : item.withRecordingOf(*local));
        }
        QList<ScheduleItem> sorted = ScheduleRules::sortedByTime(std::move(items));
        co_await replaceSchedule(std::move(sorted));
        if (!self)
            co_return;
    }
    co_await switchSchedule(settings.scheduleEnabled());
    if (!self)
        co_return;
    // An absent value means that the account says nothing about start-up play, so the local switch
    // stays.
    if (const std::optional<bool>& enabled = settings.autoPlayEnabled()) {
        co_await switchAutoPlay(*enabled);
        if (!self)
            co_return;
    }
    const std::optional<qint64>& stationId = settings.autoPlayStationId();
    if (!stationId || *stationId <= 0)
        co_return;
    if (const std::optional<Station> station = m_catalog->findStation(*stationId)) {
        co_await chooseAutoPlayStation(*station);
        co_return;
    }
    // The catalog has no record to take a name from, so only the id changes.
    m_autoPlayStationId = *stationId;
    co_await m_prefs->setInt(PrefKeys::autoPlayStationId, *stationId);
    if (!self)
        co_return;
    emit autoPlayChanged();
}

QString ScheduleState::timerStationName(const ScheduleItem& item) const
{
    if (!item.stationName().isEmpty())
        return item.stationName();
    const std::optional<Station> station = m_catalog->findStation(item.stationId());
    return station ? station->name() : QString();
}

QList<Station> ScheduleState::pickerStations() const
{
    QList<Station> offered = m_catalog->findStations(m_session->favoriteIds());
    QSet<qint64> seen;
    seen.reserve(offered.size() + m_catalog->stations().size());
    // `seen` is shared with the loop below: the first pass drops repeats among the favourites, the
    // second adds only stations not offered yet. Favourites 5, 3, 5 and a catalog of 3, 8 give 5,
    // 3, 8.
    offered.removeIf([&seen](const Station& station) {
        const bool repeated = seen.contains(station.id());
        seen.insert(station.id());
        return repeated;
    });
    for (const Station& station : m_catalog->stations()) {
        if (!seen.contains(station.id())) {
            seen.insert(station.id());
            offered.append(station);
        }
    }
    return offered;
}

Station ScheduleState::stationOf(const ScheduleItem& item) const
{
    if (std::optional<Station> station = m_catalog->findStation(item.stationId()))
        return *station;
    Station::Fields standBy;
    standBy.id = item.stationId();
    standBy.name = item.stationName();
    standBy.playUrl = item.streamUrl();
    return Station(std::move(standBy));
}

QCoro::Task<void> ScheduleState::tickSchedule()
{
    const QDateTime now = m_clock();
    // Comes before the early returns, so listeners hear of each tick even when the timers are
    // switched off or have already fired this minute.
    emit ticked(now);
    if (!m_scheduleEnabled)
        co_return;
    // The key holds the date too, so a timer fires again at the same time the next day. After a
    // tick at 07:30:05 has fired, those at 07:30:20, 07:30:35 and 07:30:50 stop here.
    QString key = ScheduleRules::minuteKey(now);
    if (key == m_lastScheduleFireKey)
        co_return;
    const QString timeText = ScheduleRules::timeText(now.time().hour(), now.time().minute());
    const std::optional<ScheduleItem> due = ScheduleRules::firstDue(m_schedule, timeText);
    const QList<ScheduleItem> onTheSide = ScheduleRules::sideRecordingsDue(m_schedule, timeText);
    // The key stays untouched when nothing is due, so a timer added for the current minute can
    // still fire at a later tick of it.
    if (!due && onTheSide.isEmpty())
        co_return;
    // Set before any handler runs: playing may take longer than a tick period, and the next tick
    // must already find this minute done.
    m_lastScheduleFireKey = std::move(key);
    emit lastFireChanged();

    // Seconds are cut off so that a recording counts from the minute it was due: a tick at
    // 07:30:12 passes 07:30:00.
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()), now.timeSpec());
    // A recording runs for its length: the tick does not wait for it.
    if (m_record) {
        for (const ScheduleItem& item : onTheSide)
            m_record(item, stationOf(item), minute);
    }
    if (!due)
        co_return;
    // A timer that both switches and records goes to the record handler alone, which gets the
    // whole timer and so its switch and mute choices; the play handler is not called as well.
    if (due->records()) {
        if (m_record)
            m_record(*due, stationOf(*due), minute);
        co_return;
    }
    if (m_play)
        co_await m_play(stationOf(*due));
}

QCoro::Task<void> ScheduleState::maybeAutoPlayOnLaunch()
{
    if (m_autoPlayAttempted || !m_autoPlayEnabled)
        co_return;
    std::optional<Station> station = autoPlayStation();
    // Leaves the attempt unspent, so a later call can try again once there is a station with an
    // address to play.
    if (!station || station->playUrl().isEmpty())
        co_return;
    // Marked before the wait, so a second call made while the first is still starting the station
    // returns at once.
    m_autoPlayAttempted = true;
    emit autoPlayChanged();
    if (m_play)
        co_await m_play(std::move(*station));
}

// Replaces station ids that were merged into others, in the timers and in the start-up station: if
// 12 was merged into 40, a timer for 12 now points to 40. The store is written only for what
// really moved, and `cloudSettingsEdited` is not emitted, since the listener changed nothing.
QCoro::Task<void> ScheduleState::applyIdMerges(QHash<qint64, qint64> merges)
{
    QPointer<ScheduleState> self(this);
    QList<ScheduleItem> items;
    bool itemsMoved = false;
    for (const ScheduleItem& item : m_schedule) {
        const qint64 resolved = CatalogRules::resolveMergedId(merges, item.stationId());
        itemsMoved = itemsMoved || resolved != item.stationId();
        items.append(resolved == item.stationId() ? item : item.withStationId(resolved));
    }
    if (itemsMoved) {
        m_schedule = std::move(items);
        co_await persistSchedule();
        if (!self)
            co_return;
        emit scheduleChanged();
    }
    if (!m_autoPlayStationId)
        co_return;
    const qint64 resolved = CatalogRules::resolveMergedId(merges, *m_autoPlayStationId);
    if (resolved == *m_autoPlayStationId)
        co_return;
    m_autoPlayStationId = resolved;
    emit autoPlayChanged();
    co_await m_prefs->setInt(PrefKeys::autoPlayStationId, resolved);
}

std::optional<Station> ScheduleState::autoPlayStation() const
{
    if (!m_autoPlayStationId)
        return std::nullopt;
    if (std::optional<Station> found = m_catalog->findStation(*m_autoPlayStationId))
        return found;
    // Without a name there is nothing to show for the station, so an id alone does not make a
    // stand-by record.
    if (!m_autoPlayStationName || m_autoPlayStationName->isEmpty())
        return std::nullopt;
    Station::Fields standBy;
    standBy.id = *m_autoPlayStationId;
    standBy.name = *m_autoPlayStationName;
    // The play address is built from the id: 42 gives "/s/42".
    standBy.playUrl = QStringLiteral("/s/") + QString::number(*m_autoPlayStationId);
    return Station(std::move(standBy));
}

int ScheduleState::enabledTimerCount() const
{
    return int(
        std::count_if(m_schedule.cbegin(), m_schedule.cend(), [](const ScheduleItem& i) { return i.enabled(); }));
}

// Recomputes both derived facts and emits a signal only for the one that changed, so frequent
// catalog or favourite updates do not disturb the bindings in QML.
void ScheduleState::syncCatalogFacts()
{
    std::optional<Station> station = autoPlayStation();
    // Stations compare by id; a renamed station is a change too.
    const bool same = station.has_value() == m_autoPlayStation.has_value()
        && (!station || (station->id() == m_autoPlayStation->id() && station->name() == m_autoPlayStation->name()));
    if (!same) {
        m_autoPlayStation = std::move(station);
        emit autoPlayStationChanged();
    }
    // Gives the same answer as asking whether `pickerStations` is empty, without building and
    // de-duplicating the whole list.
    const bool offered
        = !m_catalog->stations().isEmpty() || !m_catalog->findStations(m_session->favoriteIds()).isEmpty();
    if (assign(m_hasPickerStations, offered))
        emit hasPickerStationsChanged();
}

QVariantList ScheduleState::scheduleList() const
{
    QVariantList list;
    list.reserve(m_schedule.size());
    for (const ScheduleItem& item : m_schedule)
        list.append(QVariant::fromValue(item));
    return list;
}

// QML cannot read a `std::optional`, so this getter and those below hand the value over as a
// `QVariant`.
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
QVariant ScheduleState::autoPlayStationValue() const
{
    return orNull(m_autoPlayStation);
}
