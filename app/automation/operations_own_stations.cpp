/*
 * Registers operations for the listener's own stations and for playlist files. Adding and
 * importing are awaited, exporting runs to its end within the call. The texts for failures come
 * from the state objects' message(), which is read after the work has ended. A station that cannot
 * be added is answered as done with an error text, while a failed export or import is refused.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace OperationAnswers;

void registerOwnStationOperations(AutomationServer& server)
{
    // The new station's id ("id"), or the text the add dialog would show ("error").
    server.addOperation(AutomationOp::addOwnStation, [](AutomationServer* server, QJsonArray args) -> Answer {
        OwnStationsState* own = server->state()->ownStations();
        QString name = args.at(0).toString();
        QString address = args.at(1).toString();
        // An empty result means that nothing was added. The reason is then taken from the state's
        // message, or is an empty text when there is none.
        const std::optional<qint64> id = co_await own->add(std::move(name), std::move(address));
        if (!id)
            co_return done(QJsonObject{{QStringLiteral("error"), own->message().value_or(QString())}});
        co_return done(QJsonObject{{QStringLiteral("id"), *id}});
    });
    server.addOperation(AutomationOp::exportFavorites, [](AutomationServer* server, QJsonArray args) -> Answer {
        PlaylistsState* playlists = server->state()->playlists();
        if (!playlists->exportFavorites(args.at(0).toString(), args.at(1).toString()))
            co_return refused(playlists->message().value_or(QString()));
        // On success too the message is the answer, so the caller gets the text the state holds
        // about the export.
        co_return done(playlists->message().value_or(QString()));
    });
    // The counts ("added", "present", "skipped") and the skipped entries ("skippedEntries").
    server.addOperation(AutomationOp::importPlaylist, [](AutomationServer* server, QJsonArray args) -> Answer {
        PlaylistsState* playlists = server->state()->playlists();
        QString path = args.at(0).toString();
        // The counts are the result of the import itself, whereas the skipped entries are fetched
        // from the state afterwards.
        const std::optional<PlaylistsState::ImportCounts> counts = co_await playlists->import(std::move(path));
        if (!counts)
            co_return refused(playlists->message().value_or(QString()));
        co_return done(QJsonObject{{QStringLiteral("added"), counts->added},
            {QStringLiteral("present"), counts->present}, {QStringLiteral("skipped"), counts->skipped},
            {QStringLiteral("skippedEntries"), QJsonArray::fromStringList(playlists->skipped())}});
    });
}
