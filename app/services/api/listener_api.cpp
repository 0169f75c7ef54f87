/*
 * Carries out the listener's account calls by building JSON bodies, sending them through the
 * client and reading the answers into models. Login, registration and password reset share one
 * route: `postWithTransport` wraps `postAttempt` in an action that the client's transport helper
 * runs, and a reader function turns the answer into the result. The other calls await the client
 * directly, and all but the sign-out pass its errors on. No method here sets the client's token
 * itself, so storing the one from a new sign-in is left to the caller.
 */
#include "services/api/listener_api.h"

#include "services/api/listener_msg.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

using namespace std::chrono_literals;

namespace {

using Duration = ApiClient::Duration;

constexpr auto loginLimit = 20s;
constexpr auto registerLimit = 25s;
constexpr auto resetLimit = 20s;
constexpr auto logoutLimit = 8s;
constexpr auto accountLimit = 20s;

// Gives one value as JSON text, so a string comes back quoted and escaped, ready to be a member
// value in `orderedObject`.
QString jsonText(const JsonValue& value)
{
    QString out;
    value.writeJson(out);
    return out;
}

// Order and duplicates are kept: 7, 3, 7 gives [7,3,7], and an empty list gives [].
QString idsText(const QList<qint64>& ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return jsonText(array);
}

// An object from members that are already JSON texts, so that nested objects keep their key order too.
QByteArray orderedObject(std::initializer_list<std::pair<QString, QString>> members)
{
    // `QJsonObject` would sort the keys, so the text is put together by hand. Values are inserted
    // as they are and must already be complete JSON; only the keys are escaped here. A text longer
    // than its opening brace already holds a member and needs a comma first. One member
    // "stationIds" with [3,7] gives {"stationIds":[3,7]}.
    QString out(1, u'{');
    for (const auto& [key, json] : members) {
        if (out.size() > 1)
            out.append(u',');
        appendJsonString(out, key);
        out.append(u':');
        out.append(json);
    }
    out.append(u'}');
    return out.toUtf8();
}

// `token` is for answers that do not carry the token themselves; sign-in and registration pass
// none. A model that cannot be read becomes a decode error.
ApiResult<ListenerAccount> accountOf(const QJsonObject& object, const std::optional<QString>& token)
{
    Result<ListenerAccount> account = ListenerAccount::fromJson(JsonMap::fromJsonObject(object), token);
    if (!account)
        return ApiError::decode(account.error());
    return std::move(account).value();
}

// Fixes the token argument, so that the function has the one-parameter signature that
// `postAttempt` expects of a reader.
ApiResult<ListenerAccount> signedInAccount(const QJsonObject& object)
{
    return accountOf(object, std::nullopt);
}

ApiResult<ListenerAuthResult> registrationOutcome(const QJsonObject& object)
{
    // Tested before the account is read, so an answer that asks for confirmation needs no account
    // in it. Only a JSON true counts: the string "true" or a missing field goes on to the account.
    if (object.value(QLatin1String("requiresEmailConfirmation")) == QJsonValue(true))
        return ListenerAuthResult::needsEmailConfirmation();
    ApiResult<ListenerAccount> account = accountOf(object, std::nullopt);
    if (!account)
        return account.error();
    return ListenerAuthResult::signedIn(std::move(account).value());
}

// A plain success never tells whether the address is known.
ApiResult<QString> resetNotice(const QJsonObject& object)
{
    const QJsonValue message = object.value(QLatin1String("message"));
    // A missing or null "message" leaves this empty, which gives "VL-A07" and so "VL-A26" below,
    // just as an unknown text does. A message of another type, such as a number, is a decode
    // error.
    std::optional<QString> text;
    if (message.isString())
        text = message.toString();
    else if (!message.isUndefined() && !message.isNull())
        return ApiError::decode(QStringLiteral("\"message\" is not a text"));
    const QString code = ListenerMsg::fromServerMessage(text);
    return code == QLatin1String("VL-A07") ? QStringLiteral("VL-A26") : code;
}

ApiResult<ListenerSettings> settingsOf(const QJsonObject& object)
{
    Result<ListenerSettings> settings = ListenerSettings::fromJson(JsonMap::fromJsonObject(object));
    if (!settings)
        return ApiError::decode(settings.error());
    return std::move(settings).value();
}

// One POST of a JSON body, its answer read by `read`; for `withListenerTransport`, which may run it twice.
template <typename T>
QCoro::Task<ApiResult<T>> postAttempt(
    QPointer<ApiClient> client, QString path, QByteArray body, Duration limit, ApiResult<T> (*read)(const QJsonObject&))
{
    // The client may have been destroyed before this attempt starts, for instance between two
    // attempts. The guarded pointer is then null, and the attempt ends as a transport failure
    // instead of touching a dead object.
    if (!client)
        co_return ApiError::transport(
            {TransportFailureKind::Other, QStringLiteral("the API client was closed"), limit});
    QByteArray method = QByteArrayLiteral("POST");
    // The parameters are this attempt's own copies, so moving from them leaves the action's
    // originals intact for a second run.
    std::optional<QByteArray> payload = std::move(body);
    const ApiResult<QJsonObject> answer
        = co_await client->sendListenerJson(std::move(method), std::move(path), std::move(payload), limit);
    if (!answer)
        co_return answer.error();
    co_return read(answer.value());
}

template <typename T>
QCoro::Task<ApiResult<T>> postWithTransport(ApiClient* api, QString path, QByteArray body, Duration limit,
    ApiResult<T> (*read)(const QJsonObject&), bool retryOnTimeout = false)
{
    const QPointer<ApiClient> client(api);
    // Captures by value, since the action is handed over and may run more than once. The lambda is
    // no coroutine itself: it copies its captures into the parameters of `postAttempt`, whose
    // frame keeps them during the wait. The limit comes from the transport helper at each run, not
    // from the outer `limit`.
    ApiClient::ListenerAction<T> action = [client, path, body, read](Duration attemptLimit) {
        return postAttempt<T>(client, path, body, attemptLimit, read);
    };
    ApiResult<T> result = co_await ApiClient::withListenerTransport<T>(std::move(action), limit, retryOnTimeout);
    co_return result;
}

} // namespace

ListenerApi::ListenerApi(ApiClient* client)
    : m_client(client)
{
}

// Not a coroutine: the body is built during the call and the helper's task is returned as it is.
// The local favourites and settings travel with the credentials in the same request.
QCoro::Task<ApiResult<ListenerAccount>> ListenerApi::loginListener(Login login)
{
    QByteArray body = orderedObject({
        {QStringLiteral("email"), jsonText(login.email)},
        {QStringLiteral("password"), jsonText(login.password)},
        {QStringLiteral("favoriteIds"), idsText(login.favoriteIds)},
        {QStringLiteral("settings"), login.settings.toJson().toJsonText()},
    });
    QString path = QStringLiteral("/api/listener/login");
    return postWithTransport<ListenerAccount>(m_client, std::move(path), std::move(body), loginLimit, &signedInAccount);
}

QCoro::Task<ApiResult<ListenerAuthResult>> ListenerApi::registerListener(Registration registration)
{
    QByteArray body = orderedObject({
        {QStringLiteral("email"), jsonText(registration.email)},
        {QStringLiteral("password"), jsonText(registration.password)},
        {QStringLiteral("name"), jsonText(registration.name)},
        {QStringLiteral("favoriteIds"), idsText(registration.favoriteIds)},
        {QStringLiteral("settings"), registration.settings.toJson().toJsonText()},
    });
    QString path = QStringLiteral("/api/listener/register");
    // The final true allows the second attempt after a timeout; the login and the reset leave it
    // at false.
    return postWithTransport<ListenerAuthResult>(
        m_client, std::move(path), std::move(body), registerLimit, &registrationOutcome, true);
}

QCoro::Task<ApiResult<QString>> ListenerApi::forgotListenerPassword(QString email)
{
    // Spaces around the address are cut off before it is sent.
    QByteArray body = orderedObject({{QStringLiteral("email"), jsonText(email.trimmed())}});
    QString path = QStringLiteral("/api/listener/forgot-password");
    return postWithTransport<QString>(m_client, std::move(path), std::move(body), resetLimit, &resetNotice);
}

QCoro::Task<void> ListenerApi::logoutListener()
{
    // Without a token there is no session to end, so no request is made.
    if (!m_client->hasListenerToken())
        co_return;
    QString path = QStringLiteral("/api/listener/logout");
    std::optional<QByteArray> noBody;
    const ApiResult<ApiResponse> ignored = co_await m_client->post(std::move(path), std::move(noBody), logoutLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<ApiResult<ListenerAccount>> ListenerApi::fetchListenerMe()
{
    // Taken before the wait, so the account carries the token held when the request was made, even
    // if the client's token changes meanwhile.
    const std::optional<QString> token = m_client->listenerToken();
    QByteArray method = QByteArrayLiteral("GET");
    QString path = QStringLiteral("/api/listener/me");
    std::optional<QByteArray> noBody;
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(noBody), accountLimit);
    if (!answer)
        co_return answer.error();
    co_return accountOf(answer.value(), token);
}

QCoro::Task<ApiResult<ListenerSettings>> ListenerApi::fetchListenerSettings()
{
    QByteArray method = QByteArrayLiteral("GET");
    QString path = QStringLiteral("/api/listener/settings");
    std::optional<QByteArray> noBody;
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(noBody), accountLimit);
    if (!answer)
        co_return answer.error();
    co_return settingsOf(answer.value());
}

QCoro::Task<ApiResult<ListenerSettings>> ListenerApi::putListenerSettings(ListenerSettings settings)
{
    QByteArray method = QByteArrayLiteral("PUT");
    QString path = QStringLiteral("/api/listener/settings");
    // The settings object is the whole body here, so its own JSON text is sent without a wrapper
    // from `orderedObject`.
    std::optional<QByteArray> body = settings.toJson().toJsonText().toUtf8();
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(body), accountLimit);
    if (!answer)
        co_return answer.error();
    co_return settingsOf(answer.value());
}

QCoro::Task<ApiResult<QList<qint64>>> ListenerApi::syncListenerFavorites(QList<qint64> stationIds)
{
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/listener/favorites/sync");
    std::optional<QByteArray> body = orderedObject({{QStringLiteral("stationIds"), idsText(stationIds)}});
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(body), accountLimit);
    if (!answer)
        co_return answer.error();
    // The result comes from the answer's "favoriteIds", not from the list that was sent, so
    // callers should take it over as the new state.
    co_return ListenerAccount::asIntList(JsonValue::fromQJsonValue(answer.value().value(QLatin1String("favoriteIds"))));
}

// The request has no body and does not say which state is wanted. The caller learns the outcome
// only from the answer.
QCoro::Task<ApiResult<bool>> ListenerApi::toggleListenerFavorite(qint64 stationId)
{
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/listener/favorites/") + QString::number(stationId);
    std::optional<QByteArray> noBody;
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(noBody), accountLimit);
    if (!answer)
        co_return answer.error();
    // Only a JSON true counts as a favourite; a missing field or another type reads as false, not
    // as an error.
    co_return answer.value().value(QLatin1String("favorite")) == QJsonValue(true);
}

QCoro::Task<ApiResult<QList<Station>>> ListenerApi::fetchListenerHistory()
{
    QByteArray method = QByteArrayLiteral("GET");
    QString path = QStringLiteral("/api/listener/history");
    std::optional<QByteArray> noBody;
    const ApiResult<QJsonObject> answer
        = co_await m_client->sendListenerJson(std::move(method), std::move(path), std::move(noBody), accountLimit);
    if (!answer)
        co_return answer.error();
    const QJsonValue items = answer.value().value(QLatin1String("items"));
    // No "items" means an empty history, while a value of another type is a decode error. Callers
    // can so tell "nothing played" from a malformed answer.
    if (items.isUndefined() || items.isNull())
        co_return QList<Station>();
    if (!items.isArray())
        co_return ApiError::decode(QStringLiteral("\"items\" is not a list"));
    Result<QList<Station>> stations = Station::listFromJson(items.toArray());
    if (!stations)
        co_return ApiError::decode(stations.error());
    co_return std::move(stations).value();
}
