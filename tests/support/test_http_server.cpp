/*
 * Answers HTTP requests with scripted responses and records each complete request. A connection
 * passes from the listener through accept() to onReadable(), which gathers bytes until head and
 * body are there; answer() then picks a response and sends it whole, in delayed pieces or with
 * filler. Progress is kept in dynamic properties on the socket: the bytes so far, whether it was
 * answered and whether the server has finished with it. A connection serves one request.
 * Everything is driven by signals and timers, so the thread that owns the server must keep its
 * event loop running.
 */
#include "support/test_http_server.h"

#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <sys/socket.h>

namespace {

// Filler bodies are written in pieces of this size, as the socket drains.
constexpr qint64 fillerPiece = 256 * 1024;

// A status outside the table still gets a valid status line: 418 becomes "HTTP/1.1 418 Status".
const char* reasonFor(int status)
{
    static const QHash<int, const char*> reasons{
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {409, "Conflict"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    return reasons.value(status, "Status");
}

// A reset, not an orderly close: SO_LINGER with a zero time makes close() send RST.
void resetSocket(QTcpSocket* socket)
{
    // The option has to be set before abort(), which closes the descriptor.
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0) {
        linger option{1, 0};
        ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &option, sizeof option);
    }
    socket->abort();
}

} // namespace

// Hands plain sockets to the owner at once and TLS sockets only after the handshake, so the
// request parser sees decrypted bytes alone. The listener is a child of the owner, and the sockets
// are children of the listener.
class TestHttpServer::Listener : public QTcpServer {
public:
    Listener(TestHttpServer* owner, Mode mode)
        : QTcpServer(owner)
        , m_owner(owner)
        , m_mode(mode)
    {
        if (mode == Mode::UntrustedTls) {
            const QString dir = QStringLiteral(VELLORA_TEST_CERT_DIR);
            QFile certFile(dir + QStringLiteral("/untrusted.crt"));
            QFile keyFile(dir + QStringLiteral("/untrusted.key"));
            if (certFile.open(QIODevice::ReadOnly))
                m_certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
            if (keyFile.open(QIODevice::ReadOnly))
                m_key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (m_mode == Mode::Plain) {
            auto* socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
            m_owner->accept(socket);
            return;
        }
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // The server asks the client for no certificate; the check under test is the client's own.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // The client refuses the certificate; the handshake fails and the socket closes.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // A connection whose handshake fails never reaches accept(), so it counts neither as open
        // nor as closed early.
        connect(socket, &QSslSocket::encrypted, m_owner, [this, socket] { m_owner->accept(socket); });
        socket->startServerEncryption();
    }

private:
    TestHttpServer* m_owner;
    Mode m_mode;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

QString RecordedRequest::path() const
{
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives "/a?b".
    const qsizetype q = target.indexOf('?');
    return QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
}

QUrlQuery RecordedRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QUrlQuery() : QUrlQuery(QString::fromLatin1(target.mid(q + 1)));
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // The first of several equal names wins. An absent header and an empty one both give an empty
    // value; hasHeader() tells them apart.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    // Names keep the order, spelling and repeats in which they arrived.
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first);
    return names;
}

ScriptedResponse ScriptedResponse::json(int status, const QByteArray& body)
{
    ScriptedResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    ScriptedResponse response;
    response.status = status;
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::resetConnection()
{
    // answer() checks `reset` before anything else, so the status and body left at their defaults
    // are not sent.
    ScriptedResponse response;
    response.reset = true;
    return response;
}

// Until setFallback() replaces it, a request that no script covers gets this 404 instead of being
// left to wait.
TestHttpServer::TestHttpServer(Mode mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
    , m_listener(new Listener(this, mode))
    , m_fallback(ScriptedResponse::json(404, R"({"error":"not scripted"})"))
{
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::start()
{
    // Port 0 lets the system pick a free port, so port() and origin() are useful only after this
    // has succeeded.
    return m_listener->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return m_listener->serverPort();
}

QString TestHttpServer::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_mode == Mode::Plain ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port());
}

void TestHttpServer::enqueue(ScriptedResponse response)
{
    // Queued responses are used once each, in order, and go ahead of the handler and the fallback.
    m_queue.append(std::move(response));
}

void TestHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void TestHttpServer::setFallback(ScriptedResponse response)
{
    m_fallback = std::move(response);
}

void TestHttpServer::accept(QTcpSocket* socket)
{
    socket->setProperty("vellora.incoming", QVariant::fromValue(QByteArray()));
    ++m_openConnections;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --m_openConnections;
        // "vellora.done" is set just before the server itself ends a connection. A disconnect
        // without it means the client left before its answer was finished, or before it had sent a
        // whole request.
        if (!socket->property("vellora.done").toBool())
            ++m_closedEarly;
    });
    // The socket can thus vanish while a delayed answer is pending, which is why the timed paths
    // hold it in a QPointer.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // handled here.
    if (socket->bytesAvailable() > 0)
        onReadable(socket);
}

void TestHttpServer::onReadable(QTcpSocket* socket)
{
    // Anything sent after the first complete request is read and dropped, neither recorded nor
    // answered.
    if (socket->property("vellora.answered").toBool()) {
        socket->readAll();
        return;
    }
    // A request may arrive in several pieces. Each call adds the new bytes and parses again from
    // the start, and nothing is recorded until the request is whole.
    QByteArray buffer = socket->property("vellora.incoming").toByteArray() + socket->readAll();
    socket->setProperty("vellora.incoming", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // trimmed() removes the '\r' left by splitting at '\n', and value() gives an empty string for
    // a missing part. "GET /a HTTP/1.1" yields method "GET" and target "/a".
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headEnd + 4;
    // With a Content-Length of 10 and 4 body bytes here, this waits for the next readyRead.
    // Without that header the length is 0 and the body is recorded as empty.
    if (buffer.size() - bodyStart < contentLength)
        return;
    request.body = buffer.mid(bodyStart, contentLength);
    // Marked before answering, so that bytes arriving during a head delay can't trigger a second
    // answer.
    socket->setProperty("vellora.answered", true);
    m_requests.append(request);
    answer(QPointer<QTcpSocket>(socket), request);
}

ScriptedResponse TestHttpServer::responseFor(const RecordedRequest& request)
{
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    if (m_handler)
        return m_handler(request);
    return m_fallback;
}

void TestHttpServer::answer(QPointer<QTcpSocket> socket, const RecordedRequest& request)
{
    // The response is chosen when the request arrives, not when the delay ends, so queued
    // responses match the order of requests. The lambda keeps its own copy for the delayed case.
    const ScriptedResponse response = responseFor(request);
    auto send = [this, socket, response] {
        if (!socket)
            return;
        if (response.reset) {
            // Set first, so that the disconnect caused by the reset isn't counted as the client
            // closing early.
            socket->setProperty("vellora.done", true);
            resetSocket(socket);
            return;
        }
        writeHead(socket, response);
        if (response.fillerSize > 0 || response.chunked) {
            // The body goes out as one chunk with its size in hex, 26 bytes as "1a". An empty body
            // must not be framed this way, because a chunk of size zero ends the message.
            if (response.chunked && !response.body.isEmpty())
                socket->write(QByteArray::number(response.body.size(), 16) + "\r\n" + response.body + "\r\n");
            else
                socket->write(response.body);
            // Also called with no filler when the response is chunked, since it sends the closing
            // chunk and disconnects.
            writeFiller(socket, response.fillerSize, response.chunked);
            return;
        }
        if (response.bodyChunkSize <= 0 || response.body.isEmpty()) {
            socket->write(response.body);
            socket->setProperty("vellora.done", true);
            // disconnectFromHost() lets the buffered bytes go out before closing, unlike abort().
            socket->disconnectFromHost();
            return;
        }
        writeSlowBody(socket, response.body, response.bodyChunkSize, response.bodyChunkDelay);
    };
    if (response.headDelay.count() > 0)
        QTimer::singleShot(response.headDelay, this, send);
    else
        send();
}

void TestHttpServer::writeHead(QTcpSocket* socket, const ScriptedResponse& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonFor(response.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            hasLength = true;
    }
    // Chunked framing replaces the computed length. A scripted Content-Length is sent as given,
    // even if it differs from the body; with `withoutLength` and no such header, only the close
    // marks the body's end.
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!hasLength && !response.withoutLength)
        head += "Content-Length: " + QByteArray::number(response.body.size() + response.fillerSize) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Pushes the head out now, so the client can have it before the first delayed piece of a slow
    // body.
    socket->flush();
}

void TestHttpServer::writeFiller(QTcpSocket* socket, qint64 size, bool chunked)
{
    const QByteArray filler(fillerPiece, 'x');
    // Shared because the lambda is copied into the connection and also called directly; both
    // copies must count down the same number.
    auto remaining = std::make_shared<qint64>(size);
    // Tops the socket's buffer up as it drains, so that only a few pieces are ever held.
    auto topUp = [socket, remaining, filler, chunked] {
        // Stops once 1 MiB is waiting and resumes on bytesWritten. A filler of 600 KiB goes out as
        // pieces of 256, 256 and 88 KiB.
        while (*remaining > 0 && socket->bytesToWrite() < 4 * fillerPiece) {
            const QByteArray next = filler.left(std::min(fillerPiece, *remaining));
            *remaining -= next.size();
            if (chunked)
                socket->write(QByteArray::number(next.size(), 16) + "\r\n" + next + "\r\n");
            else
                socket->write(next);
        }
        // Ends only when the buffer has drained. Writing the closing chunk raises bytesWritten and
        // runs this again, so the done flag keeps it from being sent twice.
        if (*remaining == 0 && socket->bytesToWrite() == 0 && !socket->property("vellora.done").toBool()) {
            if (chunked)
                socket->write("0\r\n\r\n");
            socket->setProperty("vellora.done", true);
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

// Sends one piece per timer shot and schedules itself with the rest. Ten bytes with a chunk of 4
// go out as 4, 4 and 2, each after `delay`, the first included.
void TestHttpServer::writeSlowBody(
    QPointer<QTcpSocket> socket, QByteArray rest, qsizetype chunk, std::chrono::milliseconds delay)
{
    QTimer::singleShot(delay, this, [this, socket, rest, chunk, delay] {
        // If the client has gone, the chain stops here without setting the done flag, so the
        // connection stays counted as closed early.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(rest.left(chunk));
        socket->flush();
        const QByteArray remaining = rest.mid(chunk);
        if (remaining.isEmpty()) {
            socket->setProperty("vellora.done", true);
            socket->disconnectFromHost();
            return;
        }
        writeSlowBody(socket, remaining, chunk, delay);
    });
}
