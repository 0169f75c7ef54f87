/*
 * Fetches the listener's passport, syncs its stamps and switches its sharing. Each method sends
 * one request through the client and gives the answer to `passportOf`, so all three return the
 * passport as the service reports it after the call.
 */
#include "services/api/passport_api.h"

#include <QJsonObject>

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

using namespace std::chrono_literals;

namespace {

// Takes the whole result, so the callers need no error check of their own: a failed request passes
// through unchanged, and an unreadable passport becomes a decode error.
ApiResult<RadioPassport> passportOf(const ApiResult<QJsonObject>& answer)
{
    if (!answer)
        return answer.error();
    Result<RadioPassport> passport = RadioPassport::fromJson(JsonMap::fromJsonObject(answer.value()));
    if (!passport)
        return ApiError::decode(passport.error());
    return std::move(passport).value();
}

} // namespace

PassportApi::PassportApi(ApiClient* client)
    : m_client(client)
{
}

QCoro::Task<ApiResult<RadioPassport>> PassportApi::fetchListenerPassport()
{
    QByteArray method = QByteArrayLiteral("GET");
    QString path = QStringLiteral("/api/listener/passport");
    std::optional<QByteArray> noBody;
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(noBody), 20s);
    co_return passportOf(answer);
}

QCoro::Task<ApiResult<RadioPassport>> PassportApi::syncListenerPassport(QList<PassportStamp> stamps)
{
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/listener/passport/sync");
    // The list is already JSON text and goes in without quotes; building the object by hand leaves
    // that text exactly as the stamp model wrote it.
    std::optional<QByteArray> body
        = (QStringLiteral("{\"stamps\":") + PassportStamp::listToJsonText(stamps) + u'}').toUtf8();
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(body), 25s);
    co_return passportOf(answer);
}

QCoro::Task<ApiResult<RadioPassport>> PassportApi::setListenerPassportShare(bool enabled)
{
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/listener/passport/share");
    // Both possible bodies are fixed texts, so nothing needs to be serialised or escaped.
    std::optional<QByteArray> body
        = enabled ? QByteArrayLiteral("{\"enabled\":true}") : QByteArrayLiteral("{\"enabled\":false}");
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(body), 20s);
    co_return passportOf(answer);
}
