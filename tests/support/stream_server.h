#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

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
//   /station/<name>      a mount added with `addStation`: a live stream that behaves as that station does
//   /list/<name>.<ext>   a playlist added with `addPlaylist`, as a PLS, M3U, ASX or XSPF document
//   /page                a station's web page (200 text/html), as an address that is no stream answers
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

    // How a station served under /station/<name> behaves.
    struct Station {
        QString file; // a name given to addFile
        // Its titles in turn, sent as the bytes of `titleEncoding` (any name QStringEncoder knows).
        QStringList titles;
        QByteArray titleEncoding = "UTF-8";
        // Titles that tell the second of the stream they are sent at ("T0042"), its bytes counted at
        // its rate, in place of `titles`: what is heard after a seek or a pause can be read off them.
        bool timeCode = false;
        // Sends no ICY metadata at all, as many stations do, even when the client asks for it.
        bool untitled = false;
        // Answers as a Shoutcast v1 server: "ICY 200 OK" and its icy-* headers.
        bool shoutcast = false;
        // Nothing at all, not even the status line, before this.
        std::chrono::milliseconds firstByteDelay{0};
        // Sends nothing more after this long, and keeps the connection open; never when negative.
        std::chrono::milliseconds stallAfter{-1};
        // Paced at this rate after two seconds' worth at once; the file's or the server's rate when 0.
        int bytesPerSecond = 0;
    };
    void addStation(const QString& name, Station station);
    // A playlist document naming the server's own `paths` in order, served as /list/<name>.pls, .m3u,
    // .asx and .xspf.
    void addPlaylist(const QString& name, const QStringList& paths);
    // Since the last byte a station's stream sent; -1 before its first.
    qint64 msSinceLastByte(const QString& station) const;
    // The second a time-coded title names; nothing for another title.
    static std::optional<int> timeCodeOf(const QString& title);
    // The raw metadata block a title turns into on the wire ("StreamTitle='...';" in `encoding`).
    static QByteArray titleMetadata(const QString& title, const QByteArray& encoding);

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
    void answerStation(Connection* connection, const QString& name);
    void startStation(Connection* connection, const Station& station);
    void answerPlaylist(Connection* connection, const QString& file);
    void pump(Connection* connection);
    void drop(Connection* connection);

    struct File {
        QByteArray data;
        QByteArray contentType;
        int bytesPerSecond = 0;
    };

    QTcpServer m_server;
    QHash<QString, File> m_files;
    QHash<QString, Station> m_stations;
    QHash<QString, QStringList> m_playlists;
    QHash<QString, QElapsedTimer> m_lastByte;
    QHash<QString, File> m_documents;
    QList<Connection*> m_connections;
    quint64 m_connectionSerial = 0;
    QTimer m_pumpTimer;
    QHash<QString, QHash<QByteArray, QByteArray>> m_lastHeaders;
    QHash<QString, int> m_requestCount;
    QDeadlineTimer m_liveBackAt;
};
