/*
 * Registers the operations on timers, scheduled recordings and automatic playback at start. A
 * timer is addressed by its place in the list, which is turned into the item's own id before
 * anything is changed. Adding a timer checks station, time and recording choices in that order,
 * and a refusal at any of these steps leaves the schedule as it was. Tasks are awaited, so a
 * following operation sees the changed list.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"
#include "state/schedule/schedule_rules.h"
#include "state/scheduled_recording/scheduled_recording_rules.h"

#include <QJsonObject>

#include <QCoroQmlTask>

using namespace OperationAnswers;

namespace {

// A timer by its place in the list, as the timer page shows it.
std::optional<ScheduleItem> timerAt(AutomationServer* server, const QJsonValue& index)
{
    const QList<ScheduleItem>& items = server->state()->schedule()->schedule();
    const qint64 i = index.toInteger(-1);
    // Returns a copy of the item, which stays valid when the list changes during a later await.
    // Anything but a whole number reads as -1 and gives no item, as does a place past the end:
    // with 3 timers, 0 to 2 are found.
    return i >= 0 && i < items.size() ? std::optional<ScheduleItem>(items.at(i)) : std::nullopt;
}

QString noTimer(const QJsonValue& index)
{
    return QStringLiteral("no timer ") + QString::number(index.toInteger(-1));
}

} // namespace

void registerScheduleOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::addSchedule, [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        const QString time = args.at(1).toString();
        const std::optional<Station> station = server->state()->catalog()->findStation(id);
        if (!station)
            co_return refused(noStation(id));
        if (!ScheduleRules::isTimeOfDay(time))
            co_return refused(QStringLiteral("not a time of day: ") + time);
        const QJsonValue recording = args.at(2);
        // Without a third argument, or with null, this is a plain timer that plays the station.
        // Any other value must describe a recording.
        if (recording.isUndefined() || recording.isNull()) {
            QCoro::QmlTask task = server->state()->schedule()->addSchedule(*station, time);
            co_await server->await(std::move(task));
            co_return done();
        }
        // {record: minutes, switchStation: bool, muted: bool}; {until: "HH:MM"} in place of the minutes.
        const QJsonObject choices = recording.toObject();
        const QJsonValue until = choices.value(QLatin1StringView("until"));
        // A valid "until" wins over "record". If it is missing or not a time of day, "record"
        // counts, and without a number there the length becomes -1, which the next check refuses.
        const double minutes = until.isString() && ScheduleRules::isTimeOfDay(until.toString())
            ? ScheduledRecordingRules::minutesUntil(time, until.toString())
            : choices.value(QLatin1StringView("record")).toDouble(-1);
        // Written as !(minutes > 0) so that NaN is refused too. {record: 90} and {record: 1440}
        // pass, 0 and 1441 do not. A value that is no object, such as true, is refused here as
        // well.
        if (!recording.isObject() || !(minutes > 0) || minutes > 24 * 60)
            co_return refused(QStringLiteral("the recording asks for no length in minutes (up to a day)"));
        const QJsonValue switchStation = choices.value(QLatin1StringView("switchStation"));
        const QJsonValue muted = choices.value(QLatin1StringView("muted"));
        // Leaving a choice out is allowed, but a null, a number or a text is refused instead of
        // falling back to the default.
        if ((!switchStation.isUndefined() && !switchStation.isBool()) || (!muted.isUndefined() && !muted.isBool()))
            co_return refused(QStringLiteral("switchStation and muted are booleans"));
        // The defaults for choices left out: the station is switched and the sound is not muted.
        QCoro::QmlTask task = server->state()->schedule()->addRecordingSchedule(
            *station, time, minutes, switchStation.toBool(true), muted.toBool(false));
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::dismissMissedRecordings, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->scheduledRecordings()->dismissMissed();
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::stopSideRecordings, [](AutomationServer* server, QJsonArray) -> Answer {
        server->state()->scheduledRecordings()->stopSideRecordings();
        co_return done();
    });
    server.addOperation(AutomationOp::removeSchedule, [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<ScheduleItem> item = timerAt(server, args.at(0));
        if (!item)
            co_return refused(noTimer(args.at(0)));
        // The id names the timer from here on, so the removal does not depend on its place in the
        // list.
        QCoro::QmlTask task = server->state()->schedule()->removeSchedule(item->id());
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::setScheduleItemEnabled, [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<ScheduleItem> item = timerAt(server, args.at(0));
        if (!item)
            co_return refused(noTimer(args.at(0)));
        // A second argument that is missing or not a boolean counts as false and switches the
        // timer off.
        QCoro::QmlTask task = server->state()->schedule()->setScheduleItemEnabled(item->id(), args.at(1).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::setScheduleEnabled, [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->schedule()->setScheduleEnabled(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    // Enabled, and the station id unless it stays as it is (null or missing).
    server.addOperation(AutomationOp::setAutoPlay, [](AutomationServer* server, QJsonArray args) -> Answer {
        ScheduleState* schedule = server->state()->schedule();
        // The station is set before the switch, so automatic playback is not enabled with the
        // former station still chosen. An unknown id is refused before either setting is touched:
        // [true, null] changes the switch alone.
        if (!args.at(1).isNull() && !args.at(1).isUndefined()) {
            const qint64 id = args.at(1).toInteger();
            const std::optional<Station> station = server->state()->catalog()->findStation(id);
            if (!station)
                co_return refused(noStation(id));
            QCoro::QmlTask choose = schedule->setAutoPlayStation(*station);
            co_await server->await(std::move(choose));
        }
        QCoro::QmlTask task = schedule->setAutoPlayEnabled(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
}
