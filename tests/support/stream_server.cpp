#include "support/stream_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>

struct StreamServer::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray request;
    bool answered = false;
    bool live = false;
    bool icy = false;
    QString file;
    qint64 position = 0;
    qint64 sent = 0;
    qint64 untilMeta = 0;
    QElapsedTimer clock;
};

StreamServer::StreamServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamServer::onNewConnection);
    m_pumpTimer.setInterval(20);
    connect(&m_pumpTimer, &QTimer::timeout, this, [this] {
        const QList<Connection*> connections = m_connections;
        for (Connection* c : connections) {
            if (c->live)
                pump(c);
        }
    });
}

StreamServer::~StreamServer()
{
    for (Connection* c : std::as_const(m_connections)) {
        c->socket->disconnect(this);
        c->socket->abort();
        delete c->socket;
        delete c;
    }
}

bool StreamServer::listen()
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    m_pumpTimer.start();
    return true;
}

QString StreamServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

bool StreamServer::addFile(const QString& name, const QString& path, const QByteArray& contentType, int bytesPerSecond)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_files.insert(name, File{f.readAll(), contentType, bytesPerSecond});
    return true;
}

int StreamServer::openLiveConnections() const
{
    int n = 0;
    for (const Connection* c : m_connections) {
        if (c->live && c->socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

void StreamServer::addDocument(const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    m_documents.insert(path, File{body, contentType});
}

QString StreamServer::titleAt(qint64 elapsedMs) const
{
    const qint64 index = elapsedMs / std::max(1, titlePeriodMs);
    if (!titles.isEmpty())
        return titles.at(index % titles.size());
    return QStringLiteral("Titolo %1").arg(index + 1);
}

void StreamServer::interruptLive(std::chrono::milliseconds outage)
{
    m_liveBackAt = outage.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(outage);
    const QList<Connection*> connections = m_connections;
    for (Connection* c : connections) {
        // A reset, not a close: the peer learns of it at once, whatever is still queued.
        if (c->live)
            c->socket->abort();
    }
}

void StreamServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* c = new Connection;
        c->socket = socket;
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadable(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { drop(c); });
    }
}

void StreamServer::drop(Connection* c)
{
    if (!m_connections.removeOne(c))
        return;
    c->socket->deleteLater();
    delete c;
}

void StreamServer::onReadable(Connection* c)
{
    c->request += c->socket->readAll();
    if (c->answered)
        return;
    const int end = c->request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    c->answered = true;
    const QList<QByteArray> lines = c->request.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromUtf8(requestLine.value(1));
    const QString path = QUrl(target).path();
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_lastHeaders.insert(path, headers);
    m_requestCount[path] += 1;
    c->icy = headers.value("icy-metadata") == "1";
    answer(c, path);
}

void StreamServer::answer(Connection* c, const QString& path)
{
    QTcpSocket* s = c->socket;
    const auto fileNamed = [this](const QString& name) -> const File* {
        auto it = m_files.constFind(name);
        return it == m_files.constEnd() ? nullptr : &it.value();
    };
    if (const auto document = m_documents.constFind(path); document != m_documents.constEnd()) {
        s->write("HTTP/1.0 200 OK\r\nContent-Type: " + document->contentType
            + "\r\nContent-Length: " + QByteArray::number(document->data.size()) + "\r\n\r\n");
        s->write(document->data);
        s->disconnectFromHost();
        return;
    }
    if (path.startsWith(QLatin1String("/live/")) && !m_liveBackAt.hasExpired()) {
        s->write("HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
        s->disconnectFromHost();
        return;
    }
    if (path.startsWith(QLatin1String("/live/"))) {
        const QString name = path.mid(6);
        const File* f = fileNamed(name);
        if (!f) {
            s->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " + f->contentType + "\r\nicy-name: " + icyName + "\r\n";
        // Only audio streams carry ICY titles; a video container would be corrupted by them.
        c->icy = c->icy && f->contentType.startsWith("audio/");
        if (c->icy)
            head += "icy-metaint: " + QByteArray::number(metaInt) + "\r\n";
        s->write(head + "\r\n");
        c->live = true;
        c->file = name;
        c->untilMeta = metaInt;
        c->clock.start();
        pump(c);
        return;
    }
    if (path.startsWith(QLatin1String("/file/"))) {
        const File* f = fileNamed(path.mid(6));
        if (!f) {
            s->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        } else {
            s->write("HTTP/1.0 200 OK\r\nContent-Type: " + f->contentType
                + "\r\nContent-Length: " + QByteArray::number(f->data.size()) + "\r\n\r\n");
            s->write(f->data);
        }
        s->disconnectFromHost();
        return;
    }
    if (path.startsWith(QLatin1String("/stall-after/"))) {
        const File* f = fileNamed(path.mid(13));
        s->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
        if (f)
            s->write(f->data.left(stallAfterBytes));
        return;
    }
    if (path == QLatin1String("/stall")) {
        s->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
        return;
    }
    if (path == QLatin1String("/garbage")) {
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (char& b : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = char(x & 0xff);
        }
        s->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + noise);
        s->disconnectFromHost();
        return;
    }
    if (path == QLatin1String("/playlist.m3u")) {
        QByteArray body = "#EXTM3U\n";
        for (int i = 1; i <= playlistEntries; ++i)
            body += url(QStringLiteral("/status/404/entry%1").arg(i)).toUtf8() + "\n";
        s->write("HTTP/1.0 200 OK\r\nContent-Type: audio/x-mpegurl\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
        return;
    }
    if (path.startsWith(QLatin1String("/status/"))) {
        const int code = path.mid(8).section(QLatin1Char('/'), 0, 0).toInt();
        const QByteArray body = "status " + QByteArray::number(code) + "\n";
        s->write("HTTP/1.0 " + QByteArray::number(code) + " Test\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
        return;
    }
    s->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    s->disconnectFromHost();
}

void StreamServer::pump(Connection* c)
{
    const File* f = nullptr;
    auto it = m_files.constFind(c->file);
    if (it != m_files.constEnd())
        f = &it.value();
    if (!f || f->data.isEmpty() || c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 rate = f->bytesPerSecond > 0 ? f->bytesPerSecond : bytesPerSecond;
    const qint64 allowed = (f->bytesPerSecond > 0 ? 2 * rate : burstBytes) + c->clock.elapsed() * rate / 1000 - c->sent;
    qint64 budget = allowed;
    // A reader that stopped reading (a paused player with a full cache) is not flooded.
    while (budget > 0 && c->socket->bytesToWrite() < 256 * 1024) {
        qint64 piece = std::min<qint64>(budget, f->data.size() - c->position);
        if (c->icy)
            piece = std::min(piece, c->untilMeta);
        c->socket->write(f->data.constData() + c->position, piece);
        c->position = (c->position + piece) % f->data.size();
        c->sent += piece;
        budget -= piece;
        if (c->icy) {
            c->untilMeta -= piece;
            if (c->untilMeta == 0) {
                const QByteArray meta = "StreamTitle='" + titleAt(c->clock.elapsed()).toUtf8() + "';";
                const int blocks = int((meta.size() + 15) / 16);
                QByteArray block(1, char(blocks));
                block += meta;
                block += QByteArray(blocks * 16 - meta.size(), '\0');
                c->socket->write(block);
                c->untilMeta = metaInt;
            }
        }
    }
}
