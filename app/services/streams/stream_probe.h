#pragma once

#include <QUrl>

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

// Asks a stream address for its first bytes before an own station is kept: whether it answers, and
// with something other than a web page. The transfer ends as soon as that is known.
class StreamProbe {
public:
    struct Outcome {
        enum class Kind {
            Plays,
            NoAnswer, // refused, unknown host, TLS failure or silence until the time limit
            HttpError, // an HTTP status of 400 or more
            NotAStream, // a web page or a service's answer instead of audio
        };
        Kind kind = Kind::NoAnswer;
        int httpStatus = 0;
    };

    explicit StreamProbe(QNetworkAccessManager* network, std::chrono::milliseconds limit = std::chrono::seconds(8));

    QCoro::Task<Outcome> probe(QUrl address) const;

private:
    QNetworkAccessManager* m_network;
    std::chrono::milliseconds m_limit;
};
