/*
 * Sends HTTP requests to the service and turns each outcome into either a value or a typed error.
 * The request methods build an address with uri and meet in send, which checks the transport, adds
 * the headers, waits within a time limit and lets readReply tell an HTTP answer from a transport
 * failure. Answers with an error status still come back as responses; the decode functions judge
 * them afterwards. Listener calls go one step further through decodeListener, and
 * classifyListenerFailure gives any failure a listener code. Base address, key, token and time
 * scale are shared by all requests and read before the wait.
 */
#include "services/api/api_client.h"

#include "build_config.h"
#include "models/transport_rules.h"
#include "services/api/bounded_answer.h"
#include "services/api/listener_msg.h"
#include "services/api/network_access.h"
#include "util/log_categories.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <QCoroNetworkReply>

#include <algorithm>
#include <memory>

namespace {

// A reply may only be deleted once its signals are done; the coroutine resumes inside `finished`.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Errors at or above 200 are Qt's names for HTTP statuses (404, 500, ...): the service answered.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // The comparison also takes in Qt's protocol errors: a 400 arrives as
    // ProtocolInvalidOperationError, which lies above this bound. That is why readReply asks for a
    // valid status as well before it treats the error as an answer.
    return error >= QNetworkReply::ContentAccessDenied;
}

TransportFailureKind classify(QNetworkReply::NetworkError error)
{
    // The kinds matter later: classifyListenerFailure gives timeouts, TLS failures and unreachable
    // hosts different codes. A proxy that times out counts as Socket, not Timeout, and an error
    // not listed here, such as a cancelled operation, ends as Other.
    switch (error) {
    case QNetworkReply::TimeoutError:
        return TransportFailureKind::Timeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportFailureKind::Socket;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportFailureKind::TlsHandshake;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return TransportFailureKind::HttpClient;
    default:
        return TransportFailureKind::Other;
    }
}

ApiResult<ApiResponse> readReply(QNetworkReply& reply, BoundedAnswer& answer, ApiClient::Duration nominalLimit)
{
    // Checked before the reply's own error, so an oversized answer is reported as such whatever
    // error the reply shows.
    if (answer.exceeded())
        return ApiError::transport({TransportFailureKind::HttpClient, answer.exceededMessage(), nominalLimit});
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    // A 404 with its status goes on as a response, so its body can be decoded. A connection lost
    // halfway through a 200 has a status too, but its error is no status error, so the partial
    // body is not taken for an answer.
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error)))
        return ApiError::transport({classify(error), reply.errorString(), nominalLimit});
    if (!status.isValid())
        return ApiError::transport({TransportFailureKind::HttpClient, QStringLiteral("no HTTP status"), nominalLimit});
    ApiResponse response;
    response.status = status.toInt();
    response.body = answer.takeBody();
    for (const auto& pair : reply.rawHeaderPairs())
        response.headers.append({pair.first, pair.second});
    // The raw bytes stay in body; text is decoded once here, with the charset the answer declared,
    // and the listener and object decoders read that text.
    response.text = ApiClient::decodeText(response.body, response.header("Content-Type"));
    return response;
}

} // namespace

QByteArray ApiResponse::header(const QByteArray& name) const
{
    // HTTP header names ignore case. The first match wins when a name is repeated, and an absent
    // header looks the same as one with an empty value.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ApiClient::ApiClient(QString baseUrl, QString apiKey, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_apiKey(std::move(apiKey))
{
}

ApiClient::Duration ApiClient::effectiveTimeLimit(Duration nominal) const
{
    // The fraction is cut off, so a small scale could give zero: 1 at a scale of 0.5 becomes 0 and
    // is raised to 1. The limit is thus never zero or negative.
    const auto scaled = Duration(static_cast<qint64>(static_cast<double>(nominal.count()) * m_timeLimitScale));
    return std::max(scaled, Duration(1));
}

QUrl ApiClient::uri(const QString& path, const std::optional<QueryList>& query) const
{
    // One slash is removed from the base because the path is expected to start with its own; path
    // goes in as it stands, without encoding.
    QString origin = m_baseUrl;
    if (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    QUrl url(origin + path);
    if (query && !query->isEmpty()) {
        QStringList parts;
        for (const auto& [name, value] : *query) {
            // Names and values are encoded separately, before the separators are added, so a "&"
            // or "=" inside a value cannot start another parameter: q with "a&b" becomes
            // "q=a%26b". The list's order and repeated names are kept.
            parts.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
        url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    return url;
}

HeaderList ApiClient::headers(const HeaderList& extra) const
{
    HeaderList result;
    // A blank key or token adds no header at all, rather than one with an empty value.
    const QString key = m_apiKey.trimmed();
    if (!key.isEmpty())
        result.append({QStringLiteral("X-Vellora-Key"), key});
    result.append({QStringLiteral("X-Vellora-Client"), QStringLiteral("windows")});
    result.append({QStringLiteral("X-Vellora-Version"), QString::fromUtf8(BuildConfig::version)});
    const QString token = m_listenerToken.value_or(QString()).trimmed();
    if (!token.isEmpty()) {
        result.append({QStringLiteral("X-Vellora-Listener"), token});
        result.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token});
    }
    // A pair, not a structured binding: clang 14 cannot capture a binding in the lambda.
    for (const auto& entry : extra) {
        // A header from the caller replaces a standard one of the same name, in any letter case,
        // so no name is sent twice. The search also covers extras already added, so the last of
        // two equal extras wins.
        auto it = std::find_if(
            result.begin(), result.end(), [&entry](const auto& e) { return sameName(e.first, entry.first); });
        if (it != result.end())
            it->second = entry.second;
        else
            result.append(entry);
    }
    return result;
}

QCoro::Task<ApiResult<ApiResponse>> ApiClient::send(
    QByteArray method, QUrl url, std::optional<QByteArray> body, HeaderList extra, Duration timeLimit, qint64 sizeLimit)
{
    // The key, a password or the token never travel in clear text beyond this machine; nor does a
    // request go anywhere without a service (its origin refused): that is a service out of reach.
    if (!TransportRules::isProtected(url)) {
        // User info and query are left out of the message, since either may carry something
        // secret. The Socket kind makes a listener call report this as VL-A02, unreachable.
        co_return ApiError::transport({TransportFailureKind::Socket,
            QStringLiteral("no request to %1: https, or http to this machine only")
                .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
            timeLimit});
    }
    QNetworkRequest request(url);
    // The key and the listener's token must not follow a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto& [name, value] : headers(extra))
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    // The scaled limit governs the wait; the failures below carry the nominal timeLimit, and only
    // the timeout text names the scaled one.
    const Duration limit = effectiveTimeLimit(timeLimit);

    QNetworkAccessManager* network = sharedNetworkAccess();
    ReplyPtr reply;
    // GET, POST and PUT have calls of their own in Qt. A GET that does carry a body misses this
    // branch and goes out through the last one as a custom request.
    if (method == "GET" && !body) {
        reply.reset(network->get(request));
    } else if (!body) {
        // No body at all: no Content-Type either (Qt would invent a form type for an empty body),
        // but an explicit zero length, which servers want on a POST.
        request.setRawHeader("Content-Length", "0");
        reply.reset(network->sendCustomRequest(request, method));
    } else if (method == "POST") {
        reply.reset(network->post(request, *body));
    } else if (method == "PUT") {
        reply.reset(network->put(request, *body));
    } else {
        reply.reset(network->sendCustomRequest(request, method, *body));
    }

    // Attached before the wait, so the size limit holds while the answer is still arriving.
    // readReply takes the body from here, not from the reply.
    auto* answer = new BoundedAnswer(reply.get(), sizeLimit);

    // No `this` after the wait: the client may be gone when the answer arrives.
    // The manager deletes its replies when it goes away at shutdown; then there is nothing to read.
    const QPointer<QNetworkReply> alive(reply.get());
    // Named, not a temporary inside the co_await (see docs/DEVELOPING.md, g++ 12).
    auto waiter = qCoro(reply.get());
    const bool finished = co_await waiter.waitForFinished(limit);
    // The reply is already deleted at this point, so its owner must let go of the pointer without
    // deleting it again; answer must not be touched either.
    if (!alive) {
        (void)reply.release();
        co_return ApiError::transport(
            {TransportFailureKind::Other, QStringLiteral("the HTTP client was shut down"), timeLimit});
    }
    if (!finished) {
        // The late answer is not wanted: stop the transfer rather than let it run on.
        abandonReply(reply.get());
        co_return ApiError::transport(
            {TransportFailureKind::Timeout, QStringLiteral("no answer within %1 ms").arg(limit.count()), timeLimit});
    }
    co_return readReply(*reply, *answer, timeLimit);
}

QCoro::Task<ApiResult<ApiResponse>> ApiClient::get(
    QString path, std::optional<QueryList> query, Duration timeLimit, HeaderList extra, qint64 sizeLimit)
{
    // Not a coroutine itself: the address is built at once and send's task is handed straight
    // back. This is the one method here that passes a size limit of its own; the others use send's
    // default.
    return send(QByteArrayLiteral("GET"), uri(path, query), std::nullopt, std::move(extra), timeLimit, sizeLimit);
}

QCoro::Task<ApiResult<ApiResponse>> ApiClient::post(
    QString path, std::optional<QByteArray> body, Duration timeLimit, HeaderList extra)
{
    return send(QByteArrayLiteral("POST"), uri(path), std::move(body), std::move(extra), timeLimit);
}

QCoro::Task<ApiResult<ApiResponse>> ApiClient::put(
    QString path, std::optional<QByteArray> body, Duration timeLimit, HeaderList extra)
{
    return send(QByteArrayLiteral("PUT"), uri(path), std::move(body), std::move(extra), timeLimit);
}

QCoro::Task<ApiResult<ApiResponse>> ApiClient::sendJson(
    QByteArray method, QString path, QJsonObject body, Duration timeLimit)
{
    // The content type is set even for an empty object, which is sent as "{}" and so still counts
    // as a body.
    return send(std::move(method), uri(path), QJsonDocument(body).toJson(QJsonDocument::Compact),
        {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}, timeLimit);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::sendListener(
    QByteArray method, QString path, std::optional<QJsonObject> body, Duration timeLimit)
{
    // No object means no body and no content type, which send treats differently from an empty
    // object.
    std::optional<QByteArray> payload;
    if (body)
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    return sendListenerJson(std::move(method), std::move(path), std::move(payload), timeLimit);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::sendListenerJson(
    QByteArray method, QString path, std::optional<QByteArray> jsonBody, Duration timeLimit)
{
    HeaderList extra;
    if (jsonBody)
        extra.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
    // The address is read from this client before the wait. What follows the wait needs only the
    // response, as decodeListener uses no member.
    QUrl url = uri(path);
    const ApiResult<ApiResponse> response
        = co_await send(std::move(method), std::move(url), std::move(jsonBody), std::move(extra), timeLimit);
    // Transport failures pass through unchanged; the caller can give them a listener code with
    // classifyListenerFailure.
    if (!response)
        co_return response.error();
    co_return decodeListener(response.value());
}

ListenerApiException ApiClient::classifyListenerFailure(const ApiError& error, Duration timeout)
{
    // A failure the service itself reported already has its code and status, so it is returned as
    // it is. The codes made below carry status 0, because no HTTP answer was understood.
    if (const ListenerApiException* listener = error.listenerFailure())
        return *listener;
    if (const TransportFailure* transport = error.transportFailure()) {
        switch (transport->kind) {
        case TransportFailureKind::Timeout: {
            // Whole seconds, rounded down: a timeout of 2500 ms reads "timeout 2s".
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
            return {
                QStringLiteral("VL-A01"), 0, ListenerFailureKind::Timeout, QStringLiteral("timeout %1s").arg(seconds)};
        }
        case TransportFailureKind::Socket:
        case TransportFailureKind::HttpClient:
            return {QStringLiteral("VL-A02"), 0, ListenerFailureKind::Unreachable, shortDetail(transport->message)};
        case TransportFailureKind::TlsHandshake:
            return {QStringLiteral("VL-A03"), 0, ListenerFailureKind::Unreachable, shortDetail(transport->message)};
        case TransportFailureKind::Other:
            break;
        }
    }
    // Reached by transport failures of kind Other and by errors that are neither listener nor
    // transport failures, such as an answer that could not be decoded.
    return {QStringLiteral("VL-A04"), 0, ListenerFailureKind::Unexpected, shortDetail(error.toString())};
}

ApiResult<QJsonObject> ApiClient::decodeListener(const ApiResponse& response)
{
    const std::optional<QJsonObject> object = tryDecodeMap(response.text);
    // Both conditions are needed. A success status with a body that is no JSON object continues
    // below as a failure, while a successful object is returned without a look at its "error"
    // field.
    if (response.isSuccess() && object)
        return *object;

    bool maintenance = false;
    bool confirm = false;
    std::optional<QString> error;
    if (object) {
        // Only a JSON true counts; a text "true" or the number 1 leaves the flag off, as does a
        // missing field.
        maintenance = object->value(QLatin1String("maintenance")) == QJsonValue(true);
        confirm = object->value(QLatin1String("requiresEmailConfirmation")) == QJsonValue(true);
        const QJsonValue errorValue = object->value(QLatin1String("error"));
        // A missing or null "error" is normal and leaves the text unset. Any other type, such as a
        // number, is a decode error, and the HTTP status is then not reported.
        if (errorValue.isString())
            error = errorValue.toString();
        else if (!errorValue.isUndefined() && !errorValue.isNull())
            return ApiError::decode(QStringLiteral("\"error\" is not a text"));
    }

    const QString code = ListenerMsg::fromServerMessage(error, maintenance, confirm);
    const qint64 status = response.status;
    // A text from the server decides the code, even during maintenance. Only VL-A07 keeps that
    // text as its detail, shortened; the other codes travel without it. A blank text counts as
    // none and goes on to the cases below.
    if (error && !error->trimmed().isEmpty()) {
        if (code != QLatin1String("VL-A07"))
            return ApiError::listener({code, status, ListenerFailureKind::Server, std::nullopt, confirm});
        return ApiError::listener({code, status, ListenerFailureKind::Server, shortDetail(*error), confirm});
    }
    // Without an error text the start of the raw answer, at most 80 characters and an ellipsis,
    // serves as the detail. An empty answer gives no detail rather than an empty one.
    std::optional<QString> detail = shortDetail(response.text, 80);
    if (detail->isEmpty())
        detail.reset();
    if (maintenance)
        return ApiError::listener({QStringLiteral("VL-A06"), status, ListenerFailureKind::Server, detail, confirm});
    return ApiError::listener({QStringLiteral("VL-A05"), status, ListenerFailureKind::Http, detail, confirm});
}

ApiResult<QJsonObject> ApiClient::decodeObject(const ApiResponse& response)
{
    QJsonParseError error{};
    // The status is not looked at here, so the caller must have checked it. Qt parses JSON from
    // UTF-8 bytes, hence the way back from text whose charset is already resolved.
    const QJsonDocument document = QJsonDocument::fromJson(response.text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return ApiError::decode(error.errorString());
    if (!document.isObject())
        return ApiError::decode(QStringLiteral("the answer is not a JSON object"));
    return document.object();
}

std::optional<QJsonObject> ApiClient::tryDecodeMap(const QString& text)
{
    // Unlike decodeObject, this gives no reason for a failure: for its callers a broken body and a
    // JSON array both simply mean that there is no object to read.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString ApiClient::messageFor503(const QString& body)
{
    const std::optional<QJsonObject> object = tryDecodeMap(body);
    // A body that is no object, or one without a true "maintenance", gets the setup message. Only
    // under maintenance is the server's own text preferred, with a fixed one when it sent none.
    if (!object || object->value(QLatin1String("maintenance")) != QJsonValue(true))
        return QStringLiteral("Catalogo non disponibile: configura il database su /admin/setup");
    const QJsonValue error = object->value(QLatin1String("error"));
    if (error.isString())
        return error.toString();
    return QStringLiteral("Il sistema è in aggiornamento. Riprova tra qualche minuto.");
}

QString ApiClient::shortDetail(const QString& text, int max)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Trimming comes first, and each run of white space, line breaks included, becomes one space,
    // so the detail fits on one line and the length is measured on the tidy text. A cut result is
    // max characters plus the ellipsis, so 81 for a max of 80.
    QString result = text.trimmed();
    result.replace(whiteSpace, QStringLiteral(" "));
    if (result.size() > max)
        return result.left(max) + QChar(0x2026);
    return result;
}

QString ApiClient::decodeText(const QByteArray& body, const QByteArray& contentType)
{
    // Splits, for example, 'Application/JSON; charset="UTF-8"' into the type "application/json"
    // and the charset "utf-8". An empty header still gives an empty type, because value(0)
    // tolerates a missing part.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        // Parameters without "=" or with another name are passed over; the first charset found
        // ends the search.
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        charset = parameter.mid(equals + 1).trimmed();
        // The length test keeps a lone quote, which both starts and ends with one, from being cut
        // as a pair.
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        charset = charset.toLower();
        break;
    }
    // JSON is UTF-8 by its standard, so it needs no declared charset. Other types fall back to
    // Latin-1, which gives every byte a character and so cannot fail.
    if (charset.isEmpty())
        return mime == "application/json" ? QString::fromUtf8(body) : QString::fromLatin1(body);
    // ASCII is covered too, since its 128 characters have the same codes in Latin-1.
    if (charset == "latin1" || charset == "latin-1" || charset == "iso-8859-1" || charset == "iso8859-1"
        || charset == "us-ascii" || charset == "ascii")
        return QString::fromLatin1(body);
    if (const auto encoding = QStringConverter::encodingForName(charset.constData())) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(body);
    }
    // An unknown charset does not fail the request: ASCII text, JSON syntax included, still reads
    // correctly as Latin-1 if the charset extends ASCII.
    qCDebug(lcApi) << "unknown charset" << charset << "- read as Latin-1";
    return QString::fromLatin1(body);
}
