#pragma once

#include "models/listener/live_chat.h"
#include "services/api/api_client.h"

#include <optional>

// A station's public chat on the service: reading it, posting to it, and the presence of listeners.
class ChatApi {
public:
    explicit ChatApi(ApiClient* client);

    // The messages after `after` (all recent ones without it, or when it is negative). Any status but
    // 200 is the plain failure "Chat non disponibile".
    QCoro::Task<ApiResult<LiveChatSnapshot>> fetchChat(qint64 stationId, std::optional<qint64> after);
    // The number of listeners present; 0 on every failure, and without a request for ids below 1.
    QCoro::Task<qint64> pingChatPresence(qint64 stationId, QString sessionId);
    // The message as the service stored it, or one made up here when the answer does not carry it.
    // An empty text, a missing token or an invalid station fail before any request ("VL-C01".."VL-C03").
    QCoro::Task<ApiResult<LiveChatMessage>> sendChat(qint64 stationId, QString text);

private:
    ApiClient* m_client;
};
