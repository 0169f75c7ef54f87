#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the program may talk in clear text: HTTPS anywhere, plain HTTP to this machine only.
namespace TransportRules {

// 127.0.0.0/8, ::1 (also as an IPv4-mapped address) or "localhost".
bool isLoopbackHost(const QString& host);
// A request to `url` is protected on its way, so that it may carry the key, a password or the
// session token: HTTPS, or plain HTTP that stays on this machine (a loopback host).
bool isProtected(const QUrl& url);
// Why `origin` is no origin to talk to ("scheme://host[:port]", an optional trailing "/"), or none
// when it is one that `isProtected` allows.
std::optional<QString> originRefusal(const QString& origin);

} // namespace TransportRules
