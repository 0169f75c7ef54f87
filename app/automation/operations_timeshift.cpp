/*
 * Registers the timeshift operations on the automation server. The handlers await the timeshift
 * state's tasks directly; the two that move pass on the state's own error text when refused, while
 * the change of minutes only learns yes or no and words the refusal itself.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

using namespace OperationAnswers;

void registerTimeshiftOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::goLive, [](AutomationServer* server, QJsonArray) -> Answer {
        const Status moved = co_await server->state()->timeshift()->moveToLive();
        if (!moved)
            co_return refused(moved.error());
        co_return done();
    });
    // Seconds from what is heard now, negative to go back.
    server.addOperation(AutomationOp::seekLive, [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isDouble())
            co_return refused(QStringLiteral("the seconds are not a number"));
        const Status moved = co_await server->state()->timeshift()->moveBy(args.at(0).toDouble());
        if (!moved)
            co_return refused(moved.error());
        co_return done();
    });
    server.addOperation(AutomationOp::setTimeshiftMinutes, [](AutomationServer* server, QJsonArray args) -> Answer {
        // Whole numbers pass as they are: 30 stays 30, while 30.5, "30" or no argument become -1.
        const int minutes = args.at(0).isDouble() ? int(args.at(0).toInteger(-1)) : -1;
        const bool taken = co_await server->state()->timeshift()->changeMinutes(minutes);
        if (!taken)
            co_return refused(QStringLiteral("the minutes are not one of the choices"));
        co_return done();
    });
}
