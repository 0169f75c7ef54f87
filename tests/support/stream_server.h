#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QTcpSocket;

// A loopback HTTP server for the player's tests and benchmark, in the test's own process.
//   /live/<name>         the registered file <name> looped endlessly at `bytesPerSecond` after a
//                        first burst, with ICY titles for audio when the client asks (Icy-MetaData: 1);
//                        503 while the live streams are interrupted
//   /file/<name>         the registered file whole
//   /stall-after/<name>  headers and the first `stallAfterBytes` of <name>, then nothing
//   /stall               headers, then nothing
//   /garbage             a 200 answer with 64 KiB of noise, then the connection closes
//   /status/<code>       that status with a short body (any query is ignored)
//   /playlist.m3u        an M3U playlist of `playlistEntries` addresses that answer 404
//   any path given to `addDocument`: that document whole
class StreamServer : public QObject {
    Q_OBJECT
public:
    explicit StreamServer(QObject* parent = nullptr);
    ~StreamServer() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;

    // Makes `path` available under <name> for /live, /file and /stall-after. /live sends it at
    // `bytesPerSecond` (after two seconds' worth at once) when given, else at the server's rate.
    bool addFile(const QString& name, const QString& path, const QByteArray& contentType, int bytesPerSecond = 0);
    // Answers `path` with `body` as `contentType`, whole, then closes.
    void addDocument(const QString& path, const QByteArray& contentType, const QByteArray& body);

    int bytesPerSecond = 24000;
    int burstBytes = 24000;
    int metaInt = 8000;
    int titlePeriodMs = 1500;
    int stallAfterBytes = 48000;
    int playlistEntries = 4;
    // Titles of /live in turn; empty: "Titolo 1", "Titolo 2", ...
    QStringList titles;
    QByteArray icyName = "Vellora Test Radio";

    // Drops every live connection at once, as a failing network does, and answers live requests
    // with 503 for `outage`; for good when it is negative.
    void interruptLive(std::chrono::milliseconds outage);

    // The request headers of the last request for `path` (names lower-cased), and how many there were.
    QHash<QByteArray, QByteArray> lastHeaders(const QString& path) const { return m_lastHeaders.value(path); }
    int requestCount(const QString& path) const { return m_requestCount.value(path); }
    // Live connections now open (an engine that stops closes its connection).
    int openLiveConnections() const;
    // The title that a live stream sends `elapsedMs` after it started.
    QString titleAt(qint64 elapsedMs) const;

private:
    struct Connection;
    void onNewConnection();
    void onReadable(Connection* connection);
    void answer(Connection* connection, const QString& path);
    void pump(Connection* connection);
    void drop(Connection* connection);

    struct File {
        QByteArray data;
        QByteArray contentType;
        int bytesPerSecond = 0;
    };

    QTcpServer m_server;
    QHash<QString, File> m_files;
    QHash<QString, File> m_documents;
    QList<Connection*> m_connections;
    QTimer m_pumpTimer;
    QHash<QString, QHash<QByteArray, QByteArray>> m_lastHeaders;
    QHash<QString, int> m_requestCount;
    QDeadlineTimer m_liveBackAt;
};
