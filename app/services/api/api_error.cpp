/*
 * Gives failures their texts and tells whether one was a timeout. The transport and listener types
 * write their own text. ApiError visits whichever alternative it holds and adds the prefix for the
 * two types that have no toString of their own.
 */
#include "services/api/api_error.h"

QString TransportFailure::toString() const
{
    switch (kind) {
    case TransportFailureKind::Timeout:
        // An empty message is replaced by the nominal limit: 15 s reads "no answer within 15000
        // ms".
        return QStringLiteral("TimeoutException: ")
            + (message.isEmpty() ? QStringLiteral("no answer within %1 ms").arg(timeLimit.count()) : message);
    case TransportFailureKind::Socket:
        return QStringLiteral("SocketException: ") + message;
    case TransportFailureKind::HttpClient:
        return QStringLiteral("ClientException: ") + message;
    case TransportFailureKind::TlsHandshake:
        return QStringLiteral("HandshakeException: ") + message;
    case TransportFailureKind::Other:
        break;
    }
    return QStringLiteral("Exception: ") + message;
}

QString ListenerApiException::toString() const
{
    if (detail && !detail->isEmpty())
        return code + QStringLiteral(" (") + *detail + QLatin1Char(')');
    return code;
}

bool ApiError::isTimeout() const
{
    // A timeout has two forms: the raw transport failure, and the listener failure that
    // withListenerTransport turns it into.
    if (const auto* t = transportFailure())
        return t->kind == TransportFailureKind::Timeout;
    if (const auto* l = listenerFailure())
        return l->kind == ListenerFailureKind::Timeout;
    return false;
}

QString ApiError::message() const
{
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            // The listener type has no message field, so its code, with any detail, stands in.
            if constexpr (std::is_same_v<V, ListenerApiException>)
                return v.toString();
            else
                return v.message;
        },
        m_value);
}

QString ApiError::toString() const
{
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            // An alternative added to the variant lands in the last branch and needs a toString.
            if constexpr (std::is_same_v<V, CatalogFailure>)
                return QStringLiteral("Exception: ") + v.message;
            else if constexpr (std::is_same_v<V, DecodeFailure>)
                return QStringLiteral("FormatException: ") + v.message;
            else
                return v.toString();
        },
        m_value);
}
