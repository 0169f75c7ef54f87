/*
 * Registers the catalog's operations for `call`. Each is a lambda coroutine without captures,
 * which lets it convert to the plain function pointer that addOperation takes; what it needs comes
 * through the server argument.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

using namespace OperationAnswers;

void registerCatalogOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::search, [](AutomationServer* server, QJsonArray args) -> Answer {
        // With no argument, at(0) gives an undefined value and the search text is empty.
        server->state()->catalog()->search(args.at(0).toString());
        co_return done();
    });
    server.addOperation(AutomationOp::openGenre, [](AutomationServer* server, QJsonArray args) -> Answer {
        server->state()->catalog()->openGenre(args.at(0).toString());
        co_return done();
    });
    server.addOperation(AutomationOp::openCountry, [](AutomationServer* server, QJsonArray args) -> Answer {
        server->state()->catalog()->openCountry(args.at(0).toString());
        co_return done();
    });
    server.addOperation(AutomationOp::clearCatalogBrowse, [](AutomationServer* server, QJsonArray) -> Answer {
        server->state()->catalog()->clearCatalogBrowse();
        co_return done();
    });
    server.addOperation(AutomationOp::refresh, [](AutomationServer* server, QJsonArray args) -> Answer {
        const bool force = args.at(0).toBool(false);
        // Awaited, so the answer goes out only after the refresh has finished.
        co_await server->state()->catalog()->refresh(force, true);
        co_return done();
    });
}
