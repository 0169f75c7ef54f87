/*
 * Loads a station's schedule once its sheet has drawn a frame and turns the programmes into
 * finished text lines. The work runs as coroutines, so the sheet, this object or the state may go
 * away during a wait, and guards are checked after each one. The station id has to be set before
 * loading starts, because setting it does not load.
 */
#include "screens/station_sheet/station_schedule_view_model.h"

#include "l10n/l10n.h"
#include "screens/station_sheet/now_playing_rules.h"
#include "state/app_state.h"
#include "util/frame_waiter.h"

#include <QPointer>

StationScheduleViewModel::StationScheduleViewModel(QObject* parent)
    : StationScheduleViewModel(nullptr, parent)
{
}

StationScheduleViewModel::StationScheduleViewModel(AppState* state, QObject* parent)
    : StateBoundViewModel(parent)
{
    setState(state);
}

void StationScheduleViewModel::setStationId(qint64 id)
{
    if (id == m_stationId)
        return;
    m_stationId = id;
    emit changed();
}

void StationScheduleViewModel::startAfterFirstFrame(QQuickItem* sheet)
{
    // The returned task is not kept: the coroutine goes on by itself after this call returns.
    loadAfterFirstFrame(sheet);
}

QCoro::Task<void> StationScheduleViewModel::loadAfterFirstFrame(QQuickItem* sheet)
{
    // Lives in the coroutine's frame, so it can still be read after the object is destroyed; it is
    // then null, and members must not be touched.
    QPointer<StationScheduleViewModel> self(this);
    const bool shown = co_await firstFrameOf(sheet);
    if (!self || !shown)
        co_return;
    co_await load();
}

QCoro::Task<void> StationScheduleViewModel::load()
{
    QPointer<StationScheduleViewModel> self(this);
    QPointer<AppState> bound(state());
    if (!bound)
        co_return;
    ApiResult<QList<StationProgram>> answer = co_await bound->catalogApi().fetchSchedule(m_stationId);
    // Both are needed below: the state for the locale, this object for the results.
    if (!self || !bound)
        co_return;
    QStringList lines;
    // A failed answer leaves the list empty but still ends the loading state below.
    if (answer) {
        const L10n texts(bound->settings()->locale());
        for (const StationProgram& program : answer.value().mid(0, maxLines))
            lines.append(NowPlayingRules::scheduleLine(program, texts.weekdayShort(int(program.weekday()))));
    }
    m_lines = lines;
    m_loading = false;
    emit changed();
}
