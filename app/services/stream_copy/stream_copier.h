#pragma once

#include "models/result.h"
#include "services/stream_copy/audio_frame_clock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// Records a station's stream into a file without playing it: the record-only engine of scheduled
// recordings, which must not be a second libmpv core (FFmpeg's log lines go to the oldest core, so a
// core beside the player's would leave the player deaf to its stream's errors). It resolves the
// address as the player does, playlist documents included, asks for no ICY metadata so that the
// bytes are the stream's own, writes whole frames of MP3 and AAC (other formats as received) and
// ends at the length of sound asked for. A stall or a dropped connection opens the stream again, a
// few times, and the copy goes on in the same file.
class StreamCopier : public QObject {
    Q_OBJECT

public:
    struct Timing {
        // How long the stream may send nothing before the connection counts as lost.
        std::chrono::milliseconds stallLimit{18000};
        // How long an address may take to tell whether it answers with a playlist document.
        std::chrono::milliseconds documentLimit{5000};
        // How often a lost stream is opened again within one copy.
        int reconnects = 3;
    };

    struct Copied {
        // The sound in the file: counted from its frames, else the time the copy ran.
        std::chrono::milliseconds length{0};
        qint64 bytes = 0;
        // Ended before the length asked: why (the copy stopped, the stream was lost for good).
        std::optional<QString> cutShort;
    };

    StreamCopier(QNetworkAccessManager* network, QStringList requestHeaders, Timing timing, QObject* parent = nullptr);

    // Copies `address` into a new file at `path` until it holds `length` of sound. Fails, leaving no
    // file, when nothing could be copied; a copy cut short later keeps its file and says why.
    QCoro::Task<Result<Copied>> copy(QString address, QString path, std::chrono::milliseconds length);
    // Ends the running copy at its next read; its file keeps what was copied.
    void stop() { m_stopAsked = true; }
    bool isCopying() const { return m_copying; }
    // Bytes written by the running copy.
    qint64 bytesWritten() const { return m_bytes; }

signals:
    void progressed();

private:
    QCoro::Task<std::optional<QString>> resolve(QString address);

    QNetworkAccessManager* m_network;
    QStringList m_headers;
    Timing m_timing;
    bool m_stopAsked = false;
    bool m_copying = false;
    qint64 m_bytes = 0;
};
