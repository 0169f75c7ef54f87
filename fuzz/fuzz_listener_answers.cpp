// The listener side's answers: the account and its settings, favourites and history, the service's
// passport, the chat's snapshots and a posted message, and the refusals' texts.

#include "fuzz_support.h"

#include "models/catalog/station.h"
#include "models/listener/listener_account.h"
#include "models/listener/listener_settings.h"
#include "models/listener/live_chat.h"
#include "models/listener/radio_passport.h"
#include "services/api/api_client.h"
#include "services/api/listener_msg.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The statuses a listener answer is read under; the first byte of the input picks one.
constexpr int statuses[] = {200, 201, 400, 401, 403, 404, 409, 429, 500, 503};

// Uses up a byte of its own, after the one that picked the reader: 23 gives 23 % 10 = 3, status
// 401, and the body starts behind it. An empty input becomes a 200 with an empty body.
ApiResponse response(const QByteArray& bytes)
{
    ApiResponse r;
    r.status = bytes.isEmpty() ? 200 : statuses[uchar(bytes.front()) % std::size(statuses)];
    r.body = bytes.mid(1);
    r.text = Fuzz::answerText(r.body);
    return r;
}

// The settings as sent read back the same (without an instant of their own they are sent with the
// time of sending, so the round trip starts from what is sent).
void checkSettings(const ListenerSettings& settings)
{
    const JsonMap sent = settings.toJson();
    const Result<ListenerSettings> again = ListenerSettings::fromJson(sent);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.value().toJson().toJsonText() == sent.toJsonText());
}

// Feeds one decoded object to several readers in turn: the account, the settings, the list of ids,
// the history and the server's message. Each is tried whether or not the one before it succeeded,
// so an object needs to suit only one of them to be of use.
void account(const QByteArray& bytes)
{
    const ApiResult<QJsonObject> decoded = ApiClient::decodeListener(response(bytes));
    if (!decoded) {
        // A refusal from the listener side must carry a code; other kinds of error are let through
        // unchecked.
        if (const ListenerApiException* refusal = decoded.error().listenerFailure())
            FUZZ_CHECK(!refusal->code.isEmpty());
        return;
    }
    const JsonMap map = JsonMap::fromJsonObject(decoded.value());
    if (const Result<ListenerAccount> read = ListenerAccount::fromJson(map)) {
        for (qint64 id : read.value().favoriteIds())
            FUZZ_CHECK(id > 0);
        if (read.value().settings())
            checkSettings(*read.value().settings());
    }
    if (const Result<ListenerSettings> settings = ListenerSettings::fromJson(map))
        checkSettings(settings.value());
    // Reads the ids straight from the map too, so they are checked even when the account as a
    // whole does not read.
    for (qint64 id : ListenerAccount::asIntList(map.value(QLatin1String("favoriteIds"))))
        FUZZ_CHECK(id > 0);
    const QJsonValue items = decoded.value().value(QLatin1String("items"));
    if (items.isArray()) {
        if (const Result<QList<Station>> history = Station::listFromJson(items.toArray()))
            FUZZ_CHECK(history.value().size() == items.toArray().size());
    }
    const QJsonValue message = decoded.value().value(QLatin1String("message"));
    // Every message, known, unknown or absent, must turn into one of the program's own codes,
    // recognised by their prefix.
    const QString code
        = ListenerMsg::fromServerMessage(message.isString() ? std::optional(message.toString()) : std::nullopt);
    FUZZ_CHECK(code.startsWith(QLatin1String("VL-")));
}

void passport(const QByteArray& bytes)
{
    const ApiResult<QJsonObject> decoded = ApiClient::decodeListener(response(bytes));
    if (!decoded)
        return;
    if (const Result<RadioPassport> read = RadioPassport::fromJson(JsonMap::fromJsonObject(decoded.value())))
        FUZZ_CHECK(read.value().topCountries().size()
            <= decoded.value().value(QLatin1String("topCountries")).toArray().size());
}

void chatSnapshot(const QByteArray& bytes)
{
    ApiResponse r = response(bytes);
    // Overrides the status that the first byte picked, so a snapshot is decoded as a success; that
    // byte is still used up and is no part of the body.
    r.status = 200;
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(r);
    if (!decoded)
        return;
    const Result<LiveChatSnapshot> snapshot = LiveChatSnapshot::fromJson(JsonMap::fromJsonObject(decoded.value()));
    if (!snapshot)
        return;
    const QJsonArray messages = decoded.value().value(QLatin1String("messages")).toArray();
    // Fewer messages than were sent is fine, more is not.
    FUZZ_CHECK(snapshot.value().messages().size() <= messages.size());
}

// Works on the text alone, so the status that was picked plays no part.
void postedMessage(const QByteArray& bytes)
{
    const ApiResponse r = response(bytes);
    const std::optional<QJsonObject> object = ApiClient::tryDecodeMap(r.text);
    if (!object)
        return;
    const QJsonValue message = object->value(QLatin1String("message"));
    if (message.isObject()) {
        if (const Result<LiveChatMessage> read = LiveChatMessage::fromJson(JsonMap::fromJsonObject(message.toObject())))
            FUZZ_CHECK(!message.toObject().value(QLatin1String("text")).isString()
                || read.value().text() == message.toObject().value(QLatin1String("text")).toString());
    }
    const QJsonValue error = object->value(QLatin1String("error"));
    ListenerMsg::fromServerMessage(error.isString() ? std::optional(error.toString()) : std::nullopt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Reader = void (*)(const QByteArray&);
    // With four readers, a first byte of 6 picks 6 % 4 = 2, chatSnapshot, and the second byte is
    // then the one that `response` takes for the status.
    static constexpr Reader readers[] = {account, passport, chatSnapshot, postedMessage};
    const Fuzz::Input input = Fuzz::split(data, size, int(std::size(readers)));
    readers[input.choice](input.bytes);
    return 0;
}
