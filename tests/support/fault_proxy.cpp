/*
 * Stands between a client and an upstream HTTP server and spoils chosen answers. A worker in its
 * own thread owns the listening socket and the connections; it reads each request whole, asks
 * faultFor() what to do with its path, then forwards, delays, resets or answers it itself. The
 * public methods are called from the test's thread: rules and recorded paths are shared under
 * m_mutex, while work on sockets is handed to the worker and waited for. start() must come before
 * setDown() and cutTransfers(), which need the worker.
 */
#include "support/fault_proxy.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <sys/socket.h>

namespace {

constexpr qint64 fillerPiece = 256 * 1024;

void resetSocket(QTcpSocket* socket)
{
    // A zero linger time makes the close a TCP RST.
    linger option{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option, sizeof option);
    // Closes at once and drops unsent data. The linger option has to be set before this, while the
    // descriptor is still open.
    socket->abort();
}

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

Fault Fault::answer(int status, QByteArray body, QByteArray contentType)
{
    Fault f;
    f.kind = Kind::Answer;
    f.status = status;
    f.body = std::move(body);
    f.contentType = std::move(contentType);
    return f;
}

Fault Fault::html()
{
    return answer(200,
        "<!DOCTYPE html><html><head><title>Portal</title></head><body><h1>Sign in to the network</h1>"
        "</body></html>",
        "text/html; charset=utf-8");
}

Fault Fault::garbage()
{
    QByteArray bytes(64 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(24);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return answer(200, bytes, "application/json");
}

Fault Fault::reset()
{
    Fault f;
    f.kind = Kind::Reset;
    return f;
}

Fault Fault::delay(qint64 ms)
{
    Fault f;
    f.kind = Kind::Delay;
    f.amount = ms;
    return f;
}

// Without a length the client learns the end of the body only from the closed connection.
Fault Fault::huge(qint64 bytes, bool withLength)
{
    Fault f;
    f.kind = Kind::Huge;
    f.amount = bytes;
    f.withLength = withLength;
    f.contentType = "application/json";
    return f;
}

Fault Fault::flap()
{
    Fault f;
    f.kind = Kind::Flap;
    return f;
}

// Lives in the proxy's thread, where its sockets and timers belong, so its methods must be run
// there too.
class FaultProxy::Worker : public QObject {
public:
    Worker(FaultProxy* owner, QUrl upstream)
        : m_owner(owner)
        , m_upstream(std::move(upstream))
    {
    }

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                accept(socket);
        });
        // The system picks the port, and it is kept so that setListening() can open the same one
        // again after a time down. 0 means listening failed.
        m_port = m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0;
        return m_port;
    }

    // Down: new connections are refused, as on a port where nothing listens.
    void setListening(bool listening)
    {
        // Closing the server only stops new connections; those already open carry on.
        if (!listening)
            m_server->close();
        else if (!m_server->isListening())
            m_server->listen(QHostAddress::LocalHost, m_port);
    }

    void cut(const QRegularExpression& pattern)
    {
        // Only requests that went through forward() are in this list, so a delayed one still
        // waiting is not cut. Entries whose client is gone have become null and are skipped.
        for (const QPointer<QTcpSocket>& client : std::as_const(m_forwarded)) {
            if (!client || !pattern.match(client->property("path").toString()).hasMatch())
                continue;
            // The upstream socket is found as the client's child, which is how forward() creates
            // it.
            if (auto* upstream = client->findChild<QTcpSocket*>())
                upstream->abort();
            resetSocket(client);
            client->deleteLater();
        }
    }

private:
    void accept(QTcpSocket* client)
    {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readRequest(client); });
    }

    // Runs each time data arrives and returns until the head and the announced body are complete.
    // What came so far is kept in the socket's "incoming" property. "taken" limits a connection to
    // one request, and later data is ignored.
    void readRequest(QTcpSocket* client)
    {
        if (client->property("taken").toBool())
            return;
        QByteArray buffer = client->property("incoming").toByteArray() + client->readAll();
        client->setProperty("incoming", buffer);
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        qint64 length = 0;
        for (QByteArray& line : lines) {
            line = line.trimmed();
            // 15 is the length of "content-length:". Without this header the body counts as empty.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The 4 bytes are the blank line that ends the head: a head of 100 bytes and a body of 20
        // need 124 in the buffer.
        if (buffer.size() - headEnd - 4 < length)
            return;
        client->setProperty("taken", true);
        // From "GET /a/b?x=1 HTTP/1.1" this leaves "/a/b", so patterns are matched without the
        // query.
        const QByteArray target = lines.value(0).split(' ').value(1);
        const QString path = QUrl(QString::fromUtf8(target)).path();
        client->setProperty("path", path);

        QByteArray head = lines.value(0) + "\r\n";
        // The client's own Connection header is replaced by "close", so that the upstream ends the
        // connection after one answer; forward() relies on this to know that the answer is
        // complete.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].toLower().startsWith("connection:"))
                head += lines[i] + "\r\n";
        }
        const QByteArray request = head + "Connection: close\r\n\r\n" + buffer.mid(headEnd + 4, length);

        // The lookup also records the path, so requests that are reset or answered here count in
        // requestsFor() as well.
        const Fault fault = m_owner->faultFor(path);
        switch (fault.kind) {
        case Fault::Kind::Forward:
            forward(client, request);
            return;
        case Fault::Kind::Delay: {
            // The client may leave and be deleted during the delay; the guarded pointer then
            // becomes null and nothing is forwarded.
            const QPointer<QTcpSocket> later(client);
            QTimer::singleShot(fault.amount, this, [this, later, request] {
                if (later && later->state() == QAbstractSocket::ConnectedState)
                    forward(later, request);
            });
            return;
        }
        case Fault::Kind::Reset:
            resetSocket(client);
            client->deleteLater();
            return;
        case Fault::Kind::Answer:
            client->write("HTTP/1.1 " + QByteArray::number(fault.status) + ' ' + reasonFor(fault.status)
                + "\r\nContent-Type: " + fault.contentType + "\r\nContent-Length: "
                + QByteArray::number(fault.body.size()) + "\r\nConnection: close\r\n\r\n" + fault.body);
            // Closes only after the written data has gone out, unlike abort().
            client->disconnectFromHost();
            return;
        case Fault::Kind::Huge:
            sendHuge(client, fault);
            return;
        // Not reached through faultFor(), which turns a flap into a reset or a default fault.
        case Fault::Kind::Flap:
            break;
        }
    }

    void forward(QTcpSocket* client, const QByteArray& request)
    {
        m_forwarded.append(QPointer<QTcpSocket>(client));
        // As a child of the client the upstream socket is deleted with it.
        auto* upstream = new QTcpSocket(client);
        connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
        connect(upstream, &QTcpSocket::readyRead, client, [upstream, client] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, client, [upstream, client] {
            // Passes on what is still unread before the client's side is closed.
            client->write(upstream->readAll());
            client->disconnectFromHost();
        });
        connect(upstream, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError error) {
            // The upstream closing is the normal end of an answer. Other errors, such as a refused
            // connection, reach the client as a reset.
            if (error != QAbstractSocket::RemoteHostClosedError)
                resetSocket(client);
        });
        // A client that leaves early also ends the upstream transfer.
        connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->abort(); });
        upstream->connectToHost(m_upstream.host(), quint16(m_upstream.port()));
    }

    void sendHuge(QTcpSocket* client, const Fault& fault)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + fault.contentType + "\r\n";
        if (fault.withLength)
            head += "Content-Length: " + QByteArray::number(fault.amount) + "\r\n";
        client->write(head + "Connection: close\r\n\r\n");
        // The lambda is copied into the connection below, so the counter is shared to keep both
        // copies on the same number.
        auto remaining = std::make_shared<qint64>(fault.amount);
        const QByteArray filler(fillerPiece, ' ');
        auto topUp = [client, remaining, filler] {
            // New pieces are added only while less than 1 MiB waits to be sent, so memory use
            // stays small however large the body. The last piece may be shorter: 600 KiB go out as
            // 256, 256 and 88.
            while (*remaining > 0 && client->bytesToWrite() < 4 * fillerPiece) {
                const qint64 size = std::min(fillerPiece, *remaining);
                client->write(filler.constData(), size);
                *remaining -= size;
            }
            // Waits for the buffer to empty, which the bytesWritten signal reports by calling this
            // again.
            if (*remaining == 0 && client->bytesToWrite() == 0)
                client->disconnectFromHost();
        };
        connect(client, &QTcpSocket::bytesWritten, client, topUp);
        topUp();
    }

    FaultProxy* m_owner;
    QUrl m_upstream;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_forwarded;
};

FaultProxy::FaultProxy(QString upstreamOrigin)
    : m_upstream(std::move(upstreamOrigin))
{
}

FaultProxy::~FaultProxy()
{
    // The worker's sockets must be deleted in their own thread, and its event loop has to be
    // running for that, so this comes before quit().
    if (m_worker)
        QMetaObject::invokeMethod(
            m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

quint16 FaultProxy::start()
{
    m_worker = new Worker(this, QUrl(m_upstream));
    // Moved before listen() runs, so that the server is created in the worker's thread.
    m_worker->moveToThread(&m_thread);
    // The worker and its sockets end in their own thread.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until the port is known. Such a call made from the worker's own thread would wait for
    // itself forever.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    return m_port;
}

void FaultProxy::setFault(const QString& pathPattern, const Fault& fault)
{
    QMutexLocker lock(&m_mutex);
    // Rules are kept in the order they were set and the first match wins, so a later rule for the
    // same path has no effect until clearFaults().
    m_rules.append({QRegularExpression(pathPattern), fault, 0});
}

void FaultProxy::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    // Flap counts go with their rules, but the recorded paths stay, so requestsFor() still counts
    // from the start.
    m_rules.clear();
}

void FaultProxy::setDown(bool down)
{
    // On return the port is already closed or open again, so the next request meets the new
    // condition.
    QMetaObject::invokeMethod(
        m_worker, [this, down] { m_worker->setListening(!down); }, Qt::BlockingQueuedConnection);
}

void FaultProxy::cutTransfers(const QString& pathPattern)
{
    const QRegularExpression pattern(pathPattern);
    QMetaObject::invokeMethod(
        m_worker, [this, pattern] { m_worker->cut(pattern); }, Qt::BlockingQueuedConnection);
}

int FaultProxy::requestsFor(const QString& pathPattern) const
{
    const QRegularExpression pattern(pathPattern);
    QMutexLocker lock(&m_mutex);
    // The pattern may match anywhere in the path, so "/a" also counts "/a/b"; anchors are needed
    // for an exact path.
    return int(std::count_if(
        m_paths.cbegin(), m_paths.cend(), [&pattern](const QString& path) { return pattern.match(path).hasMatch(); }));
}

// Called from the worker's thread while a test may be changing the rules, hence the lock; the
// fault is returned as a copy that stays valid after it.
Fault FaultProxy::faultFor(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_paths.append(path);
    for (Rule& rule : m_rules) {
        if (!rule.pattern.match(path).hasMatch())
            continue;
        if (rule.fault.kind != Fault::Kind::Flap)
            return rule.fault;
        // The first matching request is reset, the second gets a default fault, the third is reset
        // again. The count belongs to the rule, so different paths under one pattern share it.
        return (rule.seen++ % 2 == 0) ? Fault::reset() : Fault();
    }
    return {};
}
