/*
 * Registers the operations on the listener's account, passport and favourites. Signing in and
 * registering await their task and then read the error the session holds, so a rejected account is
 * answered as done with the error text, and success as done with null. Favourites take one of two
 * paths, by whether the id belongs to the directory or to the catalog.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

namespace {

// What an account operation reported: its error text, or null.
QJsonValue listenerOutcome(AutomationServer* server)
{
    // Read this after the account task has been awaited; before that, the session cannot yet hold
    // the outcome of the attempt.
    const std::optional<QString> error = server->state()->session()->listenerError();
    return error ? QJsonValue(*error) : QJsonValue();
}

} // namespace

void registerListenerOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::signIn, [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->session()->signInListener(args.at(0).toString(), args.at(1).toString());
        co_await server->await(std::move(task));
        co_return done(listenerOutcome(server));
    });
    // Name, e-mail, password.
    server.addOperation(AutomationOp::registerListener, [](AutomationServer* server, QJsonArray args) -> Answer {
        // The operation takes the name first, the session the e-mail: ["Ann", "a@b", "pw"] is
        // passed on as "a@b", "Ann", "pw".
        QCoro::QmlTask task = server->state()->session()->registerListener(
            args.at(1).toString(), args.at(0).toString(), args.at(2).toString());
        co_await server->await(std::move(task));
        co_return done(listenerOutcome(server));
    });
    server.addOperation(AutomationOp::signOut, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->session()->signOutListener(true);
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::requestPasswordReset, [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->session()->requestPasswordReset(args.at(0).toString());
        const QVariant notice = co_await server->await(std::move(task));
        // The task's result is handed on as JSON; a task that yields no value gives null.
        co_return done(QJsonValue::fromVariant(notice));
    });
    server.addOperation(AutomationOp::refreshPassport, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->passport()->refreshPassport();
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::toggleFavorite, [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        // Directory favourites are kept on this computer, apart from the account's.
        if (server->state()->directory()->isDirectory(id)) {
            // isDirectory() tells whose id it is; the station must still be found before its
            // favourite can be toggled.
            if (!server->state()->directory()->findStation(id))
                co_return refused(noStation(id));
            QCoro::QmlTask task = server->state()->directory()->toggleFavorite(id);
            co_await server->await(std::move(task));
            // The answer is the state after the toggle, true when the station is now a favourite.
            // It has to be read after the await, and from the same store that was changed.
            co_return done(server->state()->directory()->isFavorite(id));
        }
        const std::optional<Station> station = server->state()->catalog()->findStation(id);
        if (!station)
            co_return refused(noStation(id));
        QCoro::QmlTask task = server->state()->session()->toggleFavorite(*station);
        co_await server->await(std::move(task));
        co_return done(server->state()->session()->isFavorite(id));
    });
}
