/*
 * Registers the operations that move through the program's main view: choosing a tab and opening a
 * page. Both need the shell's view model, which the server may not have, so it is fetched anew for
 * each call and checked first. The view model decides whether a tab or page exists, and its false
 * becomes a refusal.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "screens/shell/shell_view_model.h"
#include "state/app_state.h"

using namespace OperationAnswers;

void registerShellOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::selectTab, [](AutomationServer* server, QJsonArray args) -> Answer {
        ShellViewModel* shell = server->shell();
        if (!shell)
            co_return refused(QStringLiteral("the shell is not shown"));
        // A missing or unusable index becomes -1, which the refusal then names.
        const int index = args.at(0).toInt(-1);
        if (!shell->selectTab(index))
            co_return refused(QStringLiteral("no tab ") + QString::number(index));
        co_return done(true);
    });
    server.addOperation(AutomationOp::openPage, [](AutomationServer* server, QJsonArray args) -> Answer {
        ShellViewModel* shell = server->shell();
        if (!shell)
            co_return refused(QStringLiteral("the shell is not shown"));
        const QString page = args.at(0).toString();
        if (!shell->openPage(page))
            co_return refused(QStringLiteral("no page ") + page);
        co_return done();
    });
}
