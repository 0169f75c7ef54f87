#include "services/api/api_client.h"

ApiClient::ApiClient(QString baseUrl, QString apiKey, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_apiKey(std::move(apiKey))
{
}
