/*
 * Reads a station's chat answer and the messages in it. The snapshot checks the kinds of its own
 * keys first, then passes each object of the list to the message reader, whose first failure
 * becomes the failure of the snapshot. Message keys are accepted in two spellings, the snapshot's
 * keys in one.
 */
#include "models/listener/live_chat.h"

#include "models/json_coerce.h"

namespace {

// The lower-camel key's value, else the capitalised one's when the first is missing or null.
const JsonValue& either(const JsonMap& map, QLatin1StringView key, QLatin1StringView capitalised)
{
    const JsonValue& value = map.value(key);
    return value.isAbsent() ? map.value(capitalised) : value;
}

// `out` is written only for a text. An absent value leaves it as it was and still counts as
// success, so the caller's default stands.
bool readText(const JsonValue& value, QString& out)
{
    if (value.isString())
        out = value.text();
    return value.isString() || value.isAbsent();
}

// A true under one spelling is enough: a false under the first does not hide a true under the
// second, whereas `either` would stop at the false.
bool eitherTrue(const JsonMap& map, QLatin1StringView key, QLatin1StringView capitalised)
{
    return map.value(key).isTrue() || map.value(capitalised).isTrue();
}

} // namespace

Result<LiveChatMessage> LiveChatMessage::fromJson(const JsonMap& map)
{
    Fields f;
    f.id = JsonCoerce::asInt(either(map, QLatin1StringView("id"), QLatin1StringView("Id")));
    if (!readText(either(map, QLatin1StringView("name"), QLatin1StringView("Name")), f.name))
        return Result<LiveChatMessage>::failure(QStringLiteral("chat message: \"name\" is not a text"));
    if (!readText(either(map, QLatin1StringView("text"), QLatin1StringView("Text")), f.text))
        return Result<LiveChatMessage>::failure(QStringLiteral("chat message: \"text\" is not a text"));
    f.isEmoji = eitherTrue(map, QLatin1StringView("isEmoji"), QLatin1StringView("IsEmoji"));
    f.isStaff = eitherTrue(map, QLatin1StringView("isStaff"), QLatin1StringView("IsStaff"));
    return LiveChatMessage(std::move(f));
}

Result<LiveChatSnapshot> LiveChatSnapshot::fromJson(const JsonMap& map)
{
    using Failure = Result<LiveChatSnapshot>;
    const auto wrongKind
        = [](const char* key) { return Failure::failure(QStringLiteral("chat: \"%1\" has the wrong kind").arg(key)); };

    const JsonValue& latest = map.value(QLatin1StringView("latestId"));
    if (!latest.isAbsent() && !latest.isNumber())
        return wrongKind("latestId");
    // The count and the reactions are checked but not kept, as the snapshot has no field for them;
    // a wrong kind still fails the answer.
    const JsonValue& count = map.value(QLatin1StringView("listenerCount"));
    if (!count.isAbsent() && !count.isNumber())
        return wrongKind("listenerCount");
    const JsonValue& reactions = map.value(QLatin1StringView("reactions"));
    if (!reactions.isAbsent() && reactions.kind() != JsonValue::Kind::Array)
        return wrongKind("reactions");
    const JsonValue& list = map.value(QLatin1StringView("messages"));
    if (!list.isAbsent() && list.kind() != JsonValue::Kind::Array)
        return wrongKind("messages");

    QList<LiveChatMessage> messages;
    if (!list.isAbsent()) {
        for (const QJsonValue& element : list.toQJsonValue().toArray()) {
            // Elements that are no objects are skipped: [5, {"id": 9}] gives one message, with
            // empty name and text.
            if (!element.isObject())
                continue;
            Result<LiveChatMessage> message = LiveChatMessage::fromJson(JsonMap::fromJsonObject(element.toObject()));
            if (!message)
                return Failure::failure(message.error());
            messages.append(std::move(message).value());
        }
    }
    // Taken from the answer and not from the messages, so an empty list can still come with a
    // newest id; an absent key gives 0.
    const qint64 latestId = latest.isAbsent() ? 0 : JsonCoerce::asInt(latest);
    return LiveChatSnapshot(latestId, std::move(messages));
}
