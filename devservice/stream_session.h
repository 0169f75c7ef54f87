#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpSocket;
class QTimer;

namespace dev {

// One endless stream to one client: loops a media file at its own byte rate, and, when the client
// asked for it, inserts ICY metadata blocks (StreamTitle) every `metaInterval` bytes.
class StreamSession : public QObject {
    Q_OBJECT
public:
    struct Options {
        QByteArray media;
        qint64 bytesPerSecond = 16000;
        int metaInterval = 0; // 0: no ICY metadata
        std::function<QString()> title;
    };

    // Writes `head` (status line and headers), then the stream. Owned by the socket.
    static void start(QTcpSocket* socket, const QByteArray& head, Options options);

private:
    StreamSession(QTcpSocket* socket, Options options);
    void pump();
    void writeMedia(qint64 count);
    QByteArray metadataBlock();

    QPointer<QTcpSocket> m_socket;
    Options m_options;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    qint64 m_position = 0; // in the media file
    qint64 m_sent = 0; // media bytes sent
    qint64 m_untilMeta = 0; // media bytes before the next metadata block
    QString m_lastTitle;
};

} // namespace dev
