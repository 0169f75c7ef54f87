#pragma once

#include "services/playlists/playlist_format.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// Asks a stream address for its first bytes: whether it answers, with something other than a web
// page, and whether that is a playlist document rather than a stream. The transfer ends as soon as
// that is known; a document is read whole (up to PlaylistDocumentRules::maxDocumentBytes).
class StreamProbe {
public:
    struct Outcome {
        enum class Kind {
            Plays,
            NoAnswer, // refused, unknown host, TLS failure or silence until the time limit
            HttpError, // an HTTP status of 400 or more
            NotAStream, // a web page or a service's answer instead of audio, or an oversized document
            Document, // a playlist document: `format` and `document` hold it
        };
        Kind kind = Kind::NoAnswer;
        int httpStatus = 0;
        std::optional<PlaylistFormat> format;
        QByteArray document;

        // An outcome that carries no document.
        static Outcome of(Kind kind, int httpStatus)
        {
            Outcome outcome;
            outcome.kind = kind;
            outcome.httpStatus = httpStatus;
            return outcome;
        }
    };

    explicit StreamProbe(QNetworkAccessManager* network, std::chrono::milliseconds limit = std::chrono::seconds(8));

    // `headers` are "Name: value" lines sent with the request.
    QCoro::Task<Outcome> probe(QUrl address, QStringList headers = {}) const;

private:
    QNetworkAccessManager* m_network;
    std::chrono::milliseconds m_limit;
};
