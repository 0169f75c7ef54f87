/*
 * Registers the operations that start and stop a recording and that choose whether it is split by
 * title. The first two await the recording state directly, while the switch is a QML task and goes
 * through the server's await. All three answer after the awaited work has ended.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

void registerRecordingOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::startRecording, [](AutomationServer* server, QJsonArray) -> Answer {
        // The optional is the failure: a value is the reason for refusing, an empty one means
        // success.
        const std::optional<QString> failure = co_await server->state()->recording()->startRecording();
        if (failure)
            co_return refused(*failure);
        co_return done();
    });
    server.addOperation(AutomationOp::stopRecording, [](AutomationServer* server, QJsonArray) -> Answer {
        co_await server->state()->recording()->stopRecording();
        co_return done();
    });
    server.addOperation(
        AutomationOp::setRecordingSplitByTitle, [](AutomationServer* server, QJsonArray args) -> Answer {
            if (!args.at(0).isBool())
                co_return refused(QStringLiteral("the switch is not a boolean"));
            QCoro::QmlTask task = server->state()->recording()->setRecordingSplitByTitle(args.at(0).toBool());
            co_await server->await(std::move(task));
            co_return done();
        });
}
