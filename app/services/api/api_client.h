#pragma once

#include "services/api/answer_limits.h"
#include "services/api/api_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Ordered name/value pairs: request headers and query parameters keep the order they are given in.
using HeaderList = QList<std::pair<QString, QString>>;
using QueryList = QList<std::pair<QString, QString>>;

// One answer of the service, whatever its status.
struct ApiResponse {
    int status = 0;
    QByteArray body;
    // The body as text, decoded with the charset rules.
    QString text;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The value of the first header with that name (any letter case), empty when there is none.
    QByteArray header(const QByteArray& name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// The application's only client of the backend service: addresses, headers, time limits and the
// error model that every endpoint shares.
class ApiClient : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::milliseconds;

    template <typename T> using ListenerAction = std::function<QCoro::Task<ApiResult<T>>(Duration timeLimit)>;

    ApiClient(QString baseUrl, QString apiKey, QObject* parent = nullptr);

    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString& baseUrl) { m_baseUrl = baseUrl; }
    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString& apiKey) { m_apiKey = apiKey; }

    std::optional<QString> listenerToken() const { return m_listenerToken; }
    void setListenerToken(std::optional<QString> token) { m_listenerToken = std::move(token); }
    // Signed in means exactly: a token that is not blank.
    bool hasListenerToken() const { return m_listenerToken && !m_listenerToken->trimmed().isEmpty(); }

    // Every time limit is multiplied by this factor before it is applied; tests shorten the waits
    // with it while the limits (and the texts that name them) stay those of the service's contract.
    double timeLimitScale() const { return m_timeLimitScale; }
    void setTimeLimitScale(double scale) { m_timeLimitScale = scale; }
    Duration effectiveTimeLimit(Duration nominal) const;

    // The origin (one trailing "/" removed) followed by `path`; the query in the order given.
    QUrl uri(const QString& path, const std::optional<QueryList>& query = std::nullopt) const;
    // Key, client, version, listener token, then `extra` (which replaces entries of the same name).
    HeaderList headers(const HeaderList& extra = {}) const;

    // One request with the headers of `headers(extra)` and the time limit `timeLimit`. When the
    // limit passes, the transfer is aborted and the result is a timeout failure. Any HTTP status is a
    // response; only a missing answer is a failure, and so is a body larger than `sizeLimit` (an
    // HTTP client failure, like any broken answer).
    QCoro::Task<ApiResult<ApiResponse>> send(QByteArray method, QUrl url, std::optional<QByteArray> body,
        HeaderList extra, Duration timeLimit, qint64 sizeLimit = AnswerLimits::serviceJson);
    QCoro::Task<ApiResult<ApiResponse>> get(QString path, std::optional<QueryList> query, Duration timeLimit,
        HeaderList extra = {}, qint64 sizeLimit = AnswerLimits::serviceJson);
    QCoro::Task<ApiResult<ApiResponse>> post(
        QString path, std::optional<QByteArray> body, Duration timeLimit, HeaderList extra = {});
    QCoro::Task<ApiResult<ApiResponse>> put(
        QString path, std::optional<QByteArray> body, Duration timeLimit, HeaderList extra = {});
    // POST or PUT with a JSON body and "Content-Type": "application/json".
    QCoro::Task<ApiResult<ApiResponse>> sendJson(QByteArray method, QString path, QJsonObject body, Duration timeLimit);

    // A listener request: sends it and decodes the answer with `decodeListener`.
    QCoro::Task<ApiResult<QJsonObject>> sendListener(
        QByteArray method, QString path, std::optional<QJsonObject> body, Duration timeLimit);
    // The same with a JSON text as the body, for bodies whose keys keep a fixed order.
    QCoro::Task<ApiResult<QJsonObject>> sendListenerJson(
        QByteArray method, QString path, std::optional<QByteArray> jsonBody, Duration timeLimit);

    // Runs a listener request and turns its transport failures into `ListenerApiException`s; after a
    // timeout it runs once more at once when `retryOnTimeout` is set (registration only).
    template <typename T>
    static QCoro::Task<ApiResult<T>> withListenerTransport(
        ListenerAction<T> action, Duration timeout, bool retryOnTimeout = false)
    {
        ApiResult<T> first = co_await action(timeout);
        if (first.ok())
            co_return first;
        ListenerApiException failure = classifyListenerFailure(first.error(), timeout);
        if (failure.kind != ListenerFailureKind::Timeout || !retryOnTimeout)
            co_return ApiError::listener(std::move(failure));
        ApiResult<T> second = co_await action(timeout);
        if (second.ok())
            co_return second;
        co_return ApiError::listener(classifyListenerFailure(second.error(), timeout));
    }

    // The failure classification of `withListenerTransport`, step 1.
    static ListenerApiException classifyListenerFailure(const ApiError& error, Duration timeout);

    // The body of a successful listener answer, or the `ListenerApiException` that the answer means
    // (a decode failure when its "error" is not a text).
    static ApiResult<QJsonObject> decodeListener(const ApiResponse& response);
    // The body as a JSON object, or a decode failure.
    static ApiResult<QJsonObject> decodeObject(const ApiResponse& response);
    static std::optional<QJsonObject> tryDecodeMap(const QString& text);
    static QString messageFor503(const QString& body);
    static QString shortDetail(const QString& text, int max = 160);
    // The charset rules: the charset of the Content-Type; "application/json" without one
    // is UTF-8; anything else without one is Latin-1.
    static QString decodeText(const QByteArray& body, const QByteArray& contentType);

private:
    QString m_baseUrl;
    QString m_apiKey;
    std::optional<QString> m_listenerToken;
    double m_timeLimitScale = 1.0;
};
