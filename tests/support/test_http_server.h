#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <utility>

class QTcpSocket;

// One request as the test server received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QString path() const;
    QUrlQuery query() const;
    bool hasHeader(const QByteArray& name) const;
    // The value of the first header of that name (any letter case), empty when there is none.
    QByteArray header(const QByteArray& name) const;
    // The names of the headers in the order received.
    QList<QByteArray> headerNames() const;
};

// What the test server does with one request.
struct ScriptedResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Wait this long before sending the status line.
    std::chrono::milliseconds headDelay{0};
    // A slow body: after the head, send the body in pieces of `bodyChunkSize` bytes, waiting
    // `bodyChunkDelay` before each piece. 0 sends it at once.
    qsizetype bodyChunkSize = 0;
    std::chrono::milliseconds bodyChunkDelay{0};
    // Reset the connection (TCP RST) instead of answering.
    bool reset = false;
    // Send no Content-Length: the body ends when the connection closes.
    bool withoutLength = false;
    // After `body`, this many filler bytes, written as the connection takes them: a huge answer
    // that the server never holds whole. Announced by Content-Length unless `withoutLength` or `chunked`.
    qint64 fillerSize = 0;
    // Send the body with "Transfer-Encoding: chunked" (no length).
    bool chunked = false;

    static ScriptedResponse json(int status, const QByteArray& body);
    static ScriptedResponse text(
        int status, const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
    static ScriptedResponse resetConnection();
};

// A loopback HTTP/1.1 server in the test's own thread. Tests script each answer (status, headers,
// body, delays, resets), and read back the requests it received. Every answer closes its connection.
// The TLS variant presents a self-signed certificate that no client trusts.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Plain, UntrustedTls };
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    explicit TestHttpServer(Mode mode = Mode::Plain, QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:PORT" (or "https://...").
    QString origin() const;

    // Answers are taken from the queue first, then from the handler, then the fallback (404).
    void enqueue(ScriptedResponse response);
    void setHandler(Handler handler);
    void setFallback(ScriptedResponse response);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Connections that the client closed before the whole answer was sent (aborted transfers).
    int closedEarly() const { return m_closedEarly; }
    // Connections taken and not yet closed, answered or not.
    int openConnections() const { return m_openConnections; }

private:
    class Listener;
    void accept(QTcpSocket* socket);
    void onReadable(QTcpSocket* socket);
    void answer(QPointer<QTcpSocket> socket, const RecordedRequest& request);
    void writeHead(QTcpSocket* socket, const ScriptedResponse& response);
    void writeSlowBody(QPointer<QTcpSocket> socket, QByteArray rest, qsizetype chunk, std::chrono::milliseconds delay);
    void writeFiller(QTcpSocket* socket, qint64 size, bool chunked);
    ScriptedResponse responseFor(const RecordedRequest& request);

    Mode m_mode;
    Listener* m_listener;
    QList<ScriptedResponse> m_queue;
    Handler m_handler;
    ScriptedResponse m_fallback;
    QList<RecordedRequest> m_requests;
    int m_closedEarly = 0;
    int m_openConnections = 0;
};
