#pragma once

#include <QJsonArray>
#include <QString>

// Listener accounts on the dev service, made the way a listener makes them.
namespace ListenerAccounts {

constexpr const char* password = "Abcdefg1!";

// The mails the service would have sent, oldest first; empty when it cannot be asked.
QJsonArray mails(const QString& origin);
// Follows a link of a mail; the HTTP status, 0 without an answer.
int follow(const QString& link);
// Registers (under `name`), follows the confirmation link and signs in: the session token, empty on
// any failure.
QString signedInToken(const QString& origin, const QString& email, const QString& name = QStringLiteral("Test"));

} // namespace ListenerAccounts
