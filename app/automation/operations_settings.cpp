/*
 * Registers the operations for language and text size. The two check at different points: a
 * language code is compared with the known languages before the task starts, while a text size is
 * handed to the settings, whose answer tells whether it was taken.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "l10n/l10n.h"
#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

void registerSettingsOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::setLocale, [](AutomationServer* server, QJsonArray args) -> Answer {
        const QString code = args.at(0).toString();
        if (!L10n::languages().contains(code))
            co_return refused(QStringLiteral("no language ") + code);
        QCoro::QmlTask task = server->state()->settings()->setLocale(code);
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::setTextScale, [](AutomationServer* server, QJsonArray args) -> Answer {
        // Anything but a whole number becomes 0, which is passed on and judged by the settings
        // like any other size.
        const int percent = args.at(0).toInt(0);
        QCoro::QmlTask task = server->state()->settings()->setTextScale(percent);
        const QVariant taken = co_await server->await(std::move(task));
        if (!taken.toBool())
            co_return refused(QStringLiteral("no text size ") + QString::number(percent));
        co_return done();
    });
}
