/*
 * Registers the operations that control playback: volume, sleep timer, starting, stopping and
 * toggling, video, and links. Handlers that take an id look the station up first and refuse an
 * unknown one, so playback is not asked to start something that cannot be found. The work itself
 * is a task of the playback or directory state, and the answer is sent once that task has
 * finished.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "services/links/deep_links.h"
#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

void registerPlaybackOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::setVolume, [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isDouble())
            co_return refused(QStringLiteral("the volume is not a number"));
        QCoro::QmlTask task = server->state()->playback()->setVolume(args.at(0).toDouble());
        co_await server->await(std::move(task));
        co_return done();
    });
    // Minutes until playback stops; 0 cancels.
    server.addOperation(AutomationOp::setSleepTimer, [](AutomationServer* server, QJsonArray args) -> Answer {
        // toInteger(-1) yields -1 for a number with a fraction, so 2.5 is refused along with -3,
        // while 0 and 30 pass.
        if (!args.at(0).isDouble() || args.at(0).toInteger(-1) < 0)
            co_return refused(QStringLiteral("the minutes are not a whole number of 0 or more"));
        if (!server->state()->sleepTimer()->start(int(args.at(0).toInteger())))
            co_return refused(QStringLiteral("nothing plays"));
        co_return done();
    });
    server.addOperation(AutomationOp::play, [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        // Directory ids are sorted out first, as those stations are played through the directory
        // state and are not looked up in the other two lists.
        if (server->state()->directory()->isDirectory(id)) {
            if (!server->state()->directory()->findStation(id))
                co_return refused(noStation(id));
            QCoro::QmlTask task = server->state()->directory()->play(id);
            co_await server->await(std::move(task));
            co_return done();
        }
        // An own station is not in the catalog: it is handed over as the record itself.
        const std::optional<Station> own = server->state()->ownStations()->findStation(id);
        // Own stations take precedence; the catalog is asked when none matches. The id is refused
        // when neither list knows it.
        if (!own && !server->state()->catalog()->findStation(id))
            co_return refused(noStation(id));
        // Two forms of argument: the whole record for an own station, the bare id for a catalog
        // station, which playback receives as a number.
        QCoro::QmlTask task = server->state()->playback()->play(own ? QVariant::fromValue(*own) : QVariant(id));
        co_await server->await(std::move(task));
        co_return done();
    });
    // Carries out a link as a later start of the program would hand it over; answers the kind of command
    // it asked for, or nothing.
    server.addOperation(AutomationOp::openLink, [](AutomationServer* server, QJsonArray args) -> Answer {
        QUrl link(args.at(0).toString());
        // Parsed before the link is moved into the call below. This result serves the answer
        // alone; playback gets the link itself, even when no command was recognised, and the
        // answer is then null.
        const std::optional<DeepLinkCommand> command = DeepLinks::parseCommand(link);
        co_await server->state()->playback()->openFromDeepLink(std::move(link));
        co_return done(command ? QJsonValue(DeepLinks::kindName(command->kind)) : QJsonValue());
    });
    server.addOperation(AutomationOp::toggleWatch, [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        // Looked up in the catalog alone, so an id that exists just among the own stations is
        // refused here.
        const std::optional<Station> station = server->state()->catalog()->findStation(id);
        if (!station)
            co_return refused(noStation(id));
        if (!station->hasVideo())
            co_return refused(QStringLiteral("station ") + QString::number(id) + QStringLiteral(" has no video"));
        QCoro::QmlTask task = server->state()->playback()->toggleWatch(id);
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::stopPlayback, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->playback()->stopPlayback();
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::togglePlay, [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->playback()->togglePlay();
        co_await server->await(std::move(task));
        co_return done();
    });
}
