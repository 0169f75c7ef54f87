/*
 * Turns a station's chat requests into snapshots, listener counts and messages. Reading passes its
 * gates in turn, transport, status, JSON and model, and the first that fails decides the error.
 * The presence ping goes the same way but folds its failures into 0. Sending checks its input
 * before any request, then tells a refusal by the service apart from a success whose answer lacks
 * the message. No state is kept beyond the client pointer, which is not owned here, so the client
 * must be alive whenever a method is called.
 */
#include "services/api/chat_api.h"

#include "models/json_coerce.h"
#include "services/api/listener_msg.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

using namespace std::chrono_literals;

namespace {

constexpr auto readLimit = 12s;
constexpr auto presenceLimit = 8s;
constexpr auto sendLimit = 20s;

QString chatPath(qint64 stationId)
{
    return QStringLiteral("/api/chat/") + QString::number(stationId);
}

// A failure found before sending gets a status too, though no request was made, so callers can
// handle it like a refusal by the service: an empty text becomes "VL-C01" with 400.
ApiError refusal(const char* code, qint64 status)
{
    return ApiError::listener({QString::fromLatin1(code), status, ListenerFailureKind::Server});
}

// The service's refusal: its "error" text as a message code, the generic one as the chat's own.
ApiError sendFailure(const ApiResponse& response, const std::optional<QJsonObject>& body)
{
    // Stays empty when the body is no JSON object or "error" is no string. The lookup then yields
    // "VL-A07", which turns into "VL-C04" below. The raw text travels in the failure beside the
    // code.
    std::optional<QString> error;
    if (body) {
        const QJsonValue value = body->value(QLatin1String("error"));
        if (value.isString())
            error = value.toString();
    }
    QString code = ListenerMsg::fromServerMessage(error);
    if (code == QLatin1String("VL-A07"))
        code = QStringLiteral("VL-C04");
    return ApiError::listener({code, response.status, ListenerFailureKind::Server, error});
}

// For a post that the service accepted without returning it. The id is the local clock in
// milliseconds, not a number from the service; fields not set here keep their defaults.
LiveChatMessage madeUpLocally(const QString& text)
{
    LiveChatMessage::Fields f;
    f.id = QDateTime::currentMSecsSinceEpoch();
    f.text = text;
    return LiveChatMessage(std::move(f));
}

} // namespace

ChatApi::ChatApi(ApiClient* client)
    : m_client(client)
{
}

QCoro::Task<ApiResult<LiveChatSnapshot>> ChatApi::fetchChat(qint64 stationId, std::optional<qint64> after)
{
    QString path = chatPath(stationId);
    std::optional<QueryList> query;
    // Zero is a valid position and goes out as after=0.
    if (after && *after >= 0)
        query = QueryList{{QStringLiteral("after"), QString::number(*after)}};
    const ApiResult<ApiResponse> answer = co_await m_client->get(std::move(path), std::move(query), readLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return ApiError::catalog(QStringLiteral("Chat non disponibile"));
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    Result<LiveChatSnapshot> snapshot = LiveChatSnapshot::fromJson(JsonMap::fromJsonObject(decoded.value()));
    if (!snapshot)
        co_return ApiError::decode(snapshot.error());
    co_return std::move(snapshot).value();
}

QCoro::Task<qint64> ChatApi::pingChatPresence(qint64 stationId, QString sessionId)
{
    if (stationId < 1)
        co_return 0;
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/chat/presence/") + QString::number(stationId);
    QJsonObject body{{QStringLiteral("sessionId"), sessionId}};
    const ApiResult<ApiResponse> answer
        = co_await m_client->sendJson(std::move(method), std::move(path), std::move(body), presenceLimit);
    if (!answer || answer.value().status != 200)
        co_return 0;
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return 0;
    // For the caller, 0 can therefore mean an empty chat as well as a failed step above.
    co_return JsonCoerce::asInt(decoded.value().value(QLatin1String("listeners")));
}

QCoro::Task<ApiResult<LiveChatMessage>> ChatApi::sendChat(qint64 stationId, QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return refusal("VL-C01", 400);
    if (!m_client->hasListenerToken())
        co_return refusal("VL-C02", 401);
    if (stationId < 1)
        co_return refusal("VL-C03", 400);

    QByteArray method = QByteArrayLiteral("POST");
    QUrl url = m_client->uri(chatPath(stationId));
    std::optional<QByteArray> body
        = QJsonDocument(QJsonObject{{QStringLiteral("text"), trimmed}}).toJson(QJsonDocument::Compact);
    HeaderList extra{{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8")},
        {QStringLiteral("Accept"), QStringLiteral("application/json")}};
    const ApiResult<ApiResponse> answer
        = co_await m_client->send(std::move(method), std::move(url), std::move(body), std::move(extra), sendLimit);
    if (!answer)
        co_return answer.error();
    // Decoded before the status check because a refusal has its text in the body too. An
    // unreadable body is no error by itself: with a success status it leads to the locally made
    // message.
    const std::optional<QJsonObject> object = ApiClient::tryDecodeMap(answer.value().text);
    if (!answer.value().isSuccess())
        co_return sendFailure(answer.value(), object);
    const QJsonValue message = object ? object->value(QLatin1String("message")) : QJsonValue();
    if (!message.isObject())
        co_return madeUpLocally(trimmed);
    // A message object that is present but does not parse is a decode error, although the service
    // has already accepted the post.
    Result<LiveChatMessage> read = LiveChatMessage::fromJson(JsonMap::fromJsonObject(message.toObject()));
    if (!read)
        co_return ApiError::decode(read.error());
    co_return std::move(read).value();
}
