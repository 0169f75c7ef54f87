// The stations' public chats: reading, posting (signed-in listeners only) and presence.
#include "dev_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace dev {

namespace {

// Every refusal has the same body, {"error": text}, so only the status tells one kind from
// another.
HttpResponse failure(int status, const QString& text)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

// A parse failure leaves a null document, which is not an object either, so an empty body,
// malformed JSON and an array all come back as absent.
std::optional<QJsonObject> bodyObject(const HttpRequest& request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

// The conversion clears ok for a missing or non-numeric id, and the range check runs before the
// store is asked. The routes turn an absent result into a 404.
std::optional<qint64> DevService::chatStation(const HttpRequest& request) const
{
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok || id < 1 || !m_store->station(id))
        return std::nullopt;
    return id;
}

void DevService::registerChatRoutes(Router& router)
{
    router.post(QStringLiteral("/api/chat/presence/{id}"), [this](const HttpRequest& r) {
        const std::optional<qint64> station = chatStation(r);
        if (!station)
            return failure(404, QStringLiteral("Emittente non trovata."));
        // Falling back to an empty object lets a missing body and a missing key end in the same
        // 400 below.
        const QJsonValue sessionId = bodyObject(r).value_or(QJsonObject()).value(QStringLiteral("sessionId"));
        // Trimming serves only this check: the session id is passed on as it was sent, spaces
        // included.
        if (!sessionId.isString() || sessionId.toString().trimmed().isEmpty())
            return failure(400, QStringLiteral("Sessione mancante."));
        const qint64 count = m_chat.markPresent(*station, sessionId.toString(), QDateTime::currentMSecsSinceEpoch());
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("listeners"), count}});
    });
    router.get(QStringLiteral("/api/chat/{id}"), [this](const HttpRequest& r) {
        const std::optional<qint64> station = chatStation(r);
        if (!station)
            return failure(404, QStringLiteral("Emittente non trovata."));
        // Stays absent when the query value is missing, not a number or negative, whereas "0" is
        // passed on as a real 0.
        std::optional<qint64> after;
        bool ok = false;
        const qint64 value = r.queryValue(QStringLiteral("after")).toLongLong(&ok);
        if (ok && value >= 0)
            after = value;
        // One clock reading serves both the messages and the listener count, so the two describe
        // the same moment.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QJsonArray messages;
        for (const ChatBoard::Message& message : m_chat.read(*station, after, now))
            messages.append(message.toJson());
        return HttpResponse::json(200,
            QJsonObject{{QStringLiteral("latestId"), m_chat.latestId(*station)}, {QStringLiteral("messages"), messages},
                {QStringLiteral("listenerCount"), m_chat.present(*station, now)}});
    });
    router.post(QStringLiteral("/api/chat/{id}"), [this](const HttpRequest& r) {
        // The sign-in is checked before the station, so a caller without a session gets 401 even
        // for an unknown station.
        const ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, QStringLiteral("Accedi per continuare."));
        const std::optional<qint64> station = chatStation(r);
        if (!station)
            return failure(404, QStringLiteral("Emittente non trovata."));
        const QJsonValue textValue = bodyObject(r).value_or(QJsonObject()).value(QStringLiteral("text"));
        // A value that is not a string reads as empty and is refused like a blank message.
        const QString text = textValue.toString().trimmed();
        if (text.isEmpty())
            return failure(400, QStringLiteral("Scrivi un messaggio."));
        // The length is taken after trimming and in UTF-16 units, so an emoji outside the basic
        // plane counts as two. The answer spells out 200, so a new limit needs a new text.
        if (text.size() > ChatBoard::maxTextLength)
            return failure(400, QStringLiteral("Il messaggio supera i 200 caratteri."));
        const ChatBoard::Message message = m_chat.post(*station, account->id, account->name, text);
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("message"), message.toJson()}});
    });
}

} // namespace dev
