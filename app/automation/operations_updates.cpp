/*
 * Registers the two update operations on the automation server. Each starts a task on the updates
 * state and answers done once it has finished; the task's result is not part of the answer, so a
 * caller learns only that the work is over.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

void registerUpdateOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::checkForUpdates, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->updates()->checkForUpdates();
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::applyPendingUpdate, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->updates()->applyPendingUpdate();
        co_await server->await(std::move(task));
        co_return done();
    });
}
