/*
 * Registers the operation that sends a chat message to the station now playing. Without a station
 * it is refused. Otherwise the handler awaits the chat state and answers with the sent message or
 * the failure text, so a failed send still counts as an answered operation.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "l10n/l10n.h"
#include "screens/chat/chat_message_field_view_model.h"
#include "state/app_state.h"

using namespace OperationAnswers;

void registerChatOperations(AutomationServer& server)
{
    // To the playing station: the message as sent ("id", "text"), or the text the field would show ("error").
    server.addOperation(AutomationOp::sendChat, [](AutomationServer* server, QJsonArray args) -> Answer {
        AppState* state = server->state();
        const std::optional<Station> station = state->playback()->currentStation();
        if (!station)
            co_return refused(QStringLiteral("no station plays"));
        QString text = args.at(0).toString();
        const ApiResult<LiveChatMessage> sent = co_await state->chat()->sendMessage(station->id(), std::move(text));
        if (!sent) {
            // The failure text is built in the locale set at this moment, after the send has come
            // back, so it reads as the message field would word it.
            const L10n texts(state->settings()->locale());
            co_return done(
                QJsonObject{{QStringLiteral("error"), ChatMessageFieldViewModel::failureText(sent.error(), texts)}});
        }
        co_return done(
            QJsonObject{{QStringLiteral("id"), sent.value().id()}, {QStringLiteral("text"), sent.value().text()}});
    });
}
