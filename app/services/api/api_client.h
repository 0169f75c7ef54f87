#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The application's only client of the backend service.
class ApiClient : public QObject {
    Q_OBJECT
public:
    ApiClient(QString baseUrl, QString apiKey, QObject* parent = nullptr);

    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString& baseUrl) { m_baseUrl = baseUrl; }
    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString& apiKey) { m_apiKey = apiKey; }

    std::optional<QString> listenerToken() const { return m_listenerToken; }
    void setListenerToken(std::optional<QString> token) { m_listenerToken = std::move(token); }
    // Signed in means exactly: a token that is not blank.
    bool hasListenerToken() const { return m_listenerToken && !m_listenerToken->trimmed().isEmpty(); }

private:
    QString m_baseUrl;
    QString m_apiKey;
    std::optional<QString> m_listenerToken;
};
