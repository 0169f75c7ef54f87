/*
 * Registers the operations on the station directory: search, further results, facets and votes.
 * Each starts a task of the directory state, awaits it through the server and answers the task's
 * result as a boolean. A directory that does not deliver therefore shows as false in the answer,
 * while a refusal means that the arguments were not usable.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

void registerDirectoryOperations(AutomationServer& server)
{
    // (text, country code, tag, order): answers whether the directory answered; the snapshot's
    // directoryResults then lists what it found.
    server.addOperation(AutomationOp::searchDirectory, [](AutomationServer* server, QJsonArray args) -> Answer {
        // Missing and null arguments pass and become empty texts below: ["jazz"] searches with
        // that text and three empty ones. A number such as ["jazz", 5] is refused, since
        // toString() would silently turn it into an empty text.
        for (int i = 0; i < 4; ++i)
            if (!args.at(i).isUndefined() && !args.at(i).isNull() && !args.at(i).isString())
                co_return refused(QStringLiteral("the search's arguments are texts"));
        QCoro::QmlTask task = server->state()->directory()->search(
            args.at(0).toString(), args.at(1).toString(), args.at(2).toString(), args.at(3).toString());
        const QVariant answered = co_await server->await(std::move(task));
        co_return done(answered.toBool());
    });
    server.addOperation(AutomationOp::loadMoreDirectory, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->directory()->loadMore();
        const QVariant loaded = co_await server->await(std::move(task));
        co_return done(loaded.toBool());
    });
    server.addOperation(AutomationOp::loadDirectoryFacets, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->directory()->loadFacets();
        const QVariant loaded = co_await server->await(std::move(task));
        co_return done(loaded.toBool());
    });
    server.addOperation(AutomationOp::voteDirectory, [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        // The vote needs a station the directory state can find; an unknown id is refused before a
        // task is started.
        if (!server->state()->directory()->findStation(id))
            co_return refused(noStation(id));
        QCoro::QmlTask task = server->state()->directory()->vote(id);
        const QVariant counted = co_await server->await(std::move(task));
        co_return done(counted.toBool());
    });
}
