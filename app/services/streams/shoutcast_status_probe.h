#pragma once

#include <QUrl>

#include <QCoroTask>

#include <chrono>

// Asks an http address for its status line itself: Shoutcast v1 servers answer "ICY 200 OK", which
// Qt's HTTP client takes for a closed connection.
class ShoutcastStatusProbe {
public:
    // Whether the address answers "ICY 200" within `limit`.
    static QCoro::Task<bool> answersIcy(QUrl address, std::chrono::milliseconds limit);
};
