/*
 * Registers the operations on the songs heard: saving, exporting, filtering and looking a song up
 * through a search service. Songs are addressed by their place in the heard list, which is
 * translated to the entry's id first; the songs state works with that id. None of the handlers
 * awaits anything, so each runs through in one go.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QJsonArray>

using namespace OperationAnswers;

namespace {

// The entry at `index` of the songs heard, newest first, as the snapshot's `songs` lists them.
std::optional<qint64> heardEntryId(AutomationServer* server, const QJsonValue& index)
{
    const QList<SongEntry>& entries = server->state()->songs()->heard()->entries();
    const qsizetype at = index.toInteger(-1);
    // The value must be a whole number within the list: with 10 entries, 0 is the newest and 9 the
    // last. A text, 1.5 or 10 finds nothing.
    if (!index.isDouble() || at < 0 || at >= entries.size())
        return std::nullopt;
    return entries.at(at).id;
}

} // namespace

void registerSongOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::saveSong, [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<qint64> id = heardEntryId(server, args.at(0));
        if (!id)
            co_return refused(QStringLiteral("no song heard at %1").arg(args.at(0).toInteger(-1)));
        // Saving is the default: [3] and [3, true] save the entry, [3, false] takes the mark away.
        // A second value that is no boolean counts as true.
        const bool saved = args.size() < 2 || args.at(1).toBool(true);
        server->state()->songs()->setSaved(*id, saved);
        co_return done();
    });
    server.addOperation(AutomationOp::exportSongs, [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isString() || !args.at(1).isString())
            co_return refused(QStringLiteral("a path and a format (csv or json) are needed"));
        if (!server->state()->songs()->exportSongs(args.at(0).toString(), args.at(1).toString()))
            co_return refused(QStringLiteral("the songs could not be written"));
        co_return done();
    });
    // The page's search field: narrows both lists.
    server.addOperation(AutomationOp::searchSongs, [](AutomationServer* server, QJsonArray args) -> Answer {
        server->state()->songs()->setQuery(args.at(0).toString());
        // Counted after the query is set, so the answer is the number of rows in the heard list
        // under the new filter. An argument that is no text sets an empty query.
        co_return done(server->state()->songs()->heard()->rowCount());
    });
    server.addOperation(AutomationOp::songSearchAddress, [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<qint64> id = heardEntryId(server, args.at(0));
        if (!id)
            co_return refused(QStringLiteral("no song heard at %1").arg(args.at(0).toInteger(-1)));
        // The second argument is passed on as a number, 0 when it is missing. Fully encoded, the
        // address comes out as plain ASCII, with a space written as %20.
        co_return done(
            server->state()->songs()->searchAddress(*id, int(args.at(1).toInteger(0))).toString(QUrl::FullyEncoded));
    });
    server.addOperation(AutomationOp::openSongSearch, [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<qint64> id = heardEntryId(server, args.at(0));
        // The id is tested first, since *id may be read just when there is one. An unknown place
        // and a search that did not open get the same refusal.
        if (!id || !server->state()->songs()->openSearch(*id, int(args.at(1).toInteger(0))))
            co_return refused(QStringLiteral("no search opened"));
        co_return done();
    });
}
