#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Why a request failed before the service answered.
enum class TransportFailureKind {
    Timeout, // the request's time limit passed
    Socket, // no connection: refused, reset, name not resolved
    HttpClient, // the HTTP client itself gave up (protocol error, redirects)
    TlsHandshake, // the TLS handshake failed (untrusted certificate, ...)
    Other,
};

// A failure of the exchange itself: no usable answer arrived.
struct TransportFailure {
    TransportFailureKind kind = TransportFailureKind::Other;
    QString message;
    // The time limit the request was given (as the caller named it, before any test scaling).
    std::chrono::milliseconds timeLimit{0};

    QString toString() const;
};

// The class of a listener failure.
enum class ListenerFailureKind { Timeout, Unreachable, Unexpected, Server, Http };

// The typed failure of listener operations: a message code that turns into a text.
class ListenerApiException {
public:
    ListenerApiException() = default;
    ListenerApiException(QString code, qint64 httpStatus, ListenerFailureKind kind,
        std::optional<QString> detail = std::nullopt, bool requiresEmailConfirmation = false)
        : code(std::move(code))
        , httpStatus(httpStatus)
        , kind(kind)
        , detail(std::move(detail))
        , requiresEmailConfirmation(requiresEmailConfirmation)
    {
    }

    QString code;
    qint64 httpStatus = 0;
    ListenerFailureKind kind = ListenerFailureKind::Unexpected;
    std::optional<QString> detail;
    bool requiresEmailConfirmation = false;

    // The code alone, or "code (detail)" when there is a non-empty detail.
    QString toString() const;
};

// Any failure of an `ApiClient` call, as a value: a transport failure, the catalog side's plain
// failure with its fixed Italian message, a listener failure, or an answer that could not be decoded.
class ApiError {
public:
    struct CatalogFailure {
        QString message;
    };
    struct DecodeFailure {
        QString message;
    };

    static ApiError transport(TransportFailure failure) { return ApiError(std::move(failure)); }
    static ApiError catalog(QString message) { return ApiError(CatalogFailure{std::move(message)}); }
    static ApiError listener(ListenerApiException failure) { return ApiError(std::move(failure)); }
    static ApiError decode(QString message) { return ApiError(DecodeFailure{std::move(message)}); }

    const TransportFailure* transportFailure() const { return std::get_if<TransportFailure>(&m_value); }
    const CatalogFailure* catalogFailure() const { return std::get_if<CatalogFailure>(&m_value); }
    const ListenerApiException* listenerFailure() const { return std::get_if<ListenerApiException>(&m_value); }
    const DecodeFailure* decodeFailure() const { return std::get_if<DecodeFailure>(&m_value); }

    bool isTimeout() const;
    // The message of a catalog failure, or of a decode or transport failure.
    QString message() const;
    // The failure as a user or a log sees it; a catalog failure reads "Exception: " + message.
    QString toString() const;

private:
    using Value = std::variant<TransportFailure, CatalogFailure, ListenerApiException, DecodeFailure>;
    explicit ApiError(Value value)
        : m_value(std::move(value))
    {
    }
    Value m_value;
};

// The outcome of an `ApiClient` call: a value or an `ApiError`. Nothing is thrown.
template <typename T> class [[nodiscard]] ApiResult {
public:
    // Only so that QCoro::waitFor can hold a result before it arrives.
    ApiResult() requires std::is_default_constructible_v<T>
    = default;
    ApiResult(T value)
        : m_value(std::in_place_index<0>, std::move(value))
    {
    }
    ApiResult(ApiError error)
        : m_value(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(m_value); }
    T& value() & { return std::get<0>(m_value); }
    T&& value() && { return std::get<0>(std::move(m_value)); }
    const ApiError& error() const { return std::get<1>(m_value); }

private:
    std::variant<T, ApiError> m_value;
};

// For calls whose only outcome is success or failure.
struct ApiDone { };
