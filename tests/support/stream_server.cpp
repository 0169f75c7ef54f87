/*
 * Serves prepared HTTP answers and endless audio streams on a loopback port. A new socket gets a
 * Connection record; onReadable gathers the request up to its blank line, answer picks the
 * behaviour by path, and /live/ and /station/ requests turn the record live. From then on a shared
 * timer calls pump, which sends what the elapsed time allows and weaves in ICY titles. The record
 * lives until its socket disconnects or the server is destroyed. Sockets and timers work through
 * signals, so the thread needs a running event loop.
 */
#include "support/stream_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QTimer>

// The state of one client from accept to disconnect. The server owns the record and frees it in
// drop or in its destructor.
struct StreamServer::Connection {
    // Finds the connection again after a delay, when a pointer to it might dangle.
    quint64 serial = 0;
    QTcpSocket* socket = nullptr;
    QByteArray request;
    bool answered = false;
    bool live = false;
    bool icy = false;
    QString file;
    // Offset into the file's data; it wraps to 0 at the end, so the file plays in a loop.
    qint64 position = 0;
    // Audio bytes written so far, without title blocks. It does not wrap, as the pacing and the
    // time code are worked out from it.
    qint64 sent = 0;
    // Audio bytes left before the next title block is due.
    qint64 untilMeta = 0;
    QElapsedTimer clock;
    // A station's own behaviour; a plain /live stream has none of it.
    QString station;
    // Stays 0 for a /live/ stream, which makes pump fall back to the file's or the server's own
    // rate.
    int rate = 0;
    qint64 burst = 0;
    // Negative: the stream does not stall.
    qint64 stallAfterMs = -1;
    QStringList titles;
    QByteArray titleEncoding = "UTF-8";
    bool timeCode = false;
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
        // Cut the signals first: abort would otherwise run drop, which changes the list under this
        // loop and deletes the record a second time.
        c->socket->disconnect(this);
        c->socket->abort();
        delete c->socket;
        delete c;
    }
}

bool StreamServer::listen()
{
    // Port 0 lets the system pick a free one.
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
    // The whole file is held in memory, so later changes on disk do not reach the streams.
    m_files.insert(name, File{f.readAll(), contentType, bytesPerSecond});
    return true;
}

void StreamServer::addStation(const QString& name, Station station)
{
    m_stations.insert(name, std::move(station));
}

void StreamServer::addPlaylist(const QString& name, const QStringList& paths)
{
    m_playlists.insert(name, paths);
}

qint64 StreamServer::msSinceLastByte(const QString& station) const
{
    // -1 tells a station that has not started sending from one that sent just now (0).
    const auto it = m_lastByte.constFind(station);
    return it == m_lastByte.constEnd() ? -1 : it->elapsed();
}

QByteArray StreamServer::titleMetadata(const QString& title, const QByteArray& encoding)
{
    // An encoding name that QStringEncoder does not know falls back to UTF-8.
    QStringEncoder encoder(encoding.constData());
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(title)) : title.toUtf8();
    return "StreamTitle='" + bytes + "';";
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

std::optional<int> StreamServer::timeCodeOf(const QString& title)
{
    // Reads back the time code titles that pump writes: "T0042" gives 42, while "T" and "Tango"
    // give nothing.
    if (title.size() < 2 || !title.startsWith(u'T'))
        return std::nullopt;
    bool ok = false;
    const int second = title.mid(1).toInt(&ok);
    return ok ? std::optional<int>(second) : std::nullopt;
}

QString StreamServer::titleAt(qint64 elapsedMs) const
{
    // With a period of 5000 ms, 12000 ms gives index 2: the third title of the list, or "Titolo 3"
    // without a list. The lower bound of 1 avoids a division by zero.
    const qint64 index = elapsedMs / std::max(1, titlePeriodMs);
    if (!titles.isEmpty())
        return titles.at(index % titles.size());
    return QStringLiteral("Titolo %1").arg(index + 1);
}

void StreamServer::interruptLive(std::chrono::milliseconds outage)
{
    // A negative outage lasts until the next call; zero has expired at once, so it only cuts the
    // open streams. Stations are cut as well, but only /live/ paths are refused while the outage
    // lasts.
    m_liveBackAt = outage.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(outage);
    // abort emits disconnected at once, and drop then removes the record from m_connections, so
    // the loop walks a copy.
    const QList<Connection*> connections = m_connections;
    for (Connection* c : connections) {
        // A reset, not a close: the peer learns of it at once, whatever is still queued.
        if (c->live)
            c->socket->abort();
    }
}

void StreamServer::onNewConnection()
{
    // Several clients may be waiting behind one signal, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* c = new Connection;
        c->serial = ++m_connectionSerial;
        c->socket = socket;
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadable(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { drop(c); });
    }
}

void StreamServer::drop(Connection* c)
{
    // Whoever removes the record from the list frees it; a repeated call finds nothing and must
    // not touch c again.
    if (!m_connections.removeOne(c))
        return;
    // This runs inside the socket's own signal, so the socket can only be deleted later.
    c->socket->deleteLater();
    delete c;
}

void StreamServer::onReadable(Connection* c)
{
    // A request may arrive in several pieces, so they are joined until the blank line shows up.
    // Each connection gets one answer; what comes after it is read but ignored.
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
    // Names are lowered so that lookups need not care about case, and trimming also removes the
    // carriage return left by the split. A repeated header keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Recorded before the answer is chosen, so requests that end in a 404 are counted too.
    m_lastHeaders.insert(path, headers);
    m_requestCount[path] += 1;
    c->icy = headers.value("icy-metadata") == "1";
    answer(c, path);
}

// Picks the answer by path, first match first: an added document comes before the built-in paths
// and can replace any of them. Answers that are complete end with disconnectFromHost, which still
// sends what is queued before closing; live streams and stalls keep the socket open.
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
        // The first burst goes out at once instead of waiting for the next timer tick.
        pump(c);
        return;
    }
    if (path.startsWith(QLatin1String("/station/"))) {
        answerStation(c, path.mid(9));
        return;
    }
    if (path.startsWith(QLatin1String("/list/"))) {
        answerPlaylist(c, path.mid(6));
        return;
    }
    if (path == QLatin1String("/page")) {
        const QByteArray body = "<!DOCTYPE html><html><head><title>Radio</title></head>"
                                "<body><h1>Listen live</h1><p>Our player is on this page.</p></body></html>\n";
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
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
        // Without a length and with the socket left open, the client keeps waiting for more. The
        // record is not live, so pump sends nothing after these bytes.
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
        // A xorshift generator with a fixed start gives the same noise for each request. The start
        // must not be 0, as the generator would stay there.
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
        // Each entry leads to a 404, and the number keeps the addresses distinct.
        for (int i = 1; i <= playlistEntries; ++i)
            body += url(QStringLiteral("/status/404/entry%1").arg(i)).toUtf8() + "\n";
        s->write("HTTP/1.0 200 OK\r\nContent-Type: audio/x-mpegurl\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
        return;
    }
    if (path.startsWith(QLatin1String("/status/"))) {
        // "/status/404/entry3" gives 404; what follows the code does not matter. Text that is not
        // a number gives 0.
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

void StreamServer::answerStation(Connection* c, const QString& name)
{
    const auto it = m_stations.constFind(name);
    // A station whose file was not added is answered like an unknown one.
    if (it == m_stations.constEnd() || !m_files.contains(it->file)) {
        c->socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        c->socket->disconnectFromHost();
        return;
    }
    c->station = name;
    // A copy, which the delayed start captures, so replacing the station meanwhile does not affect
    // this request.
    const Station station = *it;
    if (station.firstByteDelay.count() <= 0) {
        startStation(c, station);
        return;
    }
    // The connection may be gone by then.
    QTimer::singleShot(station.firstByteDelay, Qt::PreciseTimer, this, [this, serial = c->serial, station] {
        // Going by the serial also rules out a newer connection placed at a freed address. If none
        // matches, the client has left and nothing is sent.
        for (Connection* open : std::as_const(m_connections)) {
            if (open->serial == serial) {
                startStation(open, station);
                return;
            }
        }
    });
}

// Sends the header and copies the station's settings into the connection. They have to be in place
// before the first pump, which reads rate, burst and titles from there.
void StreamServer::startStation(Connection* c, const Station& station)
{
    const File& f = m_files[station.file];
    QByteArray head = station.shoutcast
        ? QByteArray("ICY 200 OK\r\nicy-notice1: <BR>This stream requires Winamp<BR>\r\n"
                     "icy-notice2: SHOUTcast Distributed Network Audio Server/Linux v1.9.8<BR>\r\n")
        : QByteArray("HTTP/1.0 200 OK\r\n");
    // The station's own rate wins, then the file's, then the server's default. For 16000 bytes per
    // second the header below announces 16000 * 8 / 1000 = 128.
    const int rate = station.bytesPerSecond > 0 ? station.bytesPerSecond
        : f.bytesPerSecond > 0                  ? f.bytesPerSecond
                                                : bytesPerSecond;
    head += "Content-Type: " + f.contentType + "\r\nicy-name: " + icyName + "\r\nicy-genre: Various\r\nicy-pub: 1\r\n"
        + "icy-br: " + QByteArray::number(rate * 8 / 1000) + "\r\n";
    // Titles need all three: a client that asked for them, a station that has them and an audio
    // type.
    c->icy = c->icy && !station.untitled && f.contentType.startsWith("audio/");
    if (c->icy)
        head += "icy-metaint: " + QByteArray::number(metaInt) + "\r\n";
    c->socket->write(head + "\r\n");
    c->live = true;
    c->file = station.file;
    c->rate = rate;
    // Two seconds of audio may go out ahead of real time.
    c->burst = 2 * qint64(rate);
    c->stallAfterMs = station.stallAfter.count();
    c->titles = station.titles;
    c->titleEncoding = station.titleEncoding;
    c->timeCode = station.timeCode;
    c->untilMeta = metaInt;
    c->clock.start();
    m_lastByte[c->station].start();
    pump(c);
}

void StreamServer::answerPlaylist(Connection* c, const QString& file)
{
    // Splits at the last dot, so "a.b.pls" is the list "a.b" in the format "pls".
    const QString name = file.section(QLatin1Char('.'), 0, -2);
    const QString ext = file.section(QLatin1Char('.'), -1);
    const auto it = m_playlists.constFind(name);
    QByteArray body;
    QByteArray type;
    if (it != m_playlists.constEnd()) {
        // Escaped for the XML-like formats, asx and xspf, where a bare & would break the markup;
        // pls and m3u write the plain addresses instead.
        QStringList urls;
        for (const QString& p : *it)
            urls.append(url(p).toHtmlEscaped());
        if (ext == QLatin1String("pls")) {
            type = "audio/x-scpls";
            body = "[playlist]\n";
            for (int i = 0; i < urls.size(); ++i) {
                // Entries are numbered from 1, and the length of -1 marks a stream without an end.
                const QByteArray n = QByteArray::number(i + 1);
                body += "File" + n + "=" + url(it->at(i)).toUtf8() + "\nTitle" + n + "=" + icyName + "\nLength" + n
                    + "=-1\n";
            }
            body += "NumberOfEntries=" + QByteArray::number(urls.size()) + "\nVersion=2\n";
        } else if (ext == QLatin1String("m3u")) {
            type = "audio/x-mpegurl";
            body = "#EXTM3U\n";
            for (const QString& p : *it)
                body += "#EXTINF:-1," + icyName + "\n" + url(p).toUtf8() + "\n";
        } else if (ext == QLatin1String("asx")) {
            type = "video/x-ms-asf";
            body = "<asx version=\"3.0\">\n<title>" + icyName + "</title>\n";
            for (const QString& u : std::as_const(urls))
                body += "<entry><title>" + icyName + "</title><ref href=\"" + u.toUtf8() + "\"/></entry>\n";
            body += "</asx>\n";
        } else if (ext == QLatin1String("xspf")) {
            type = "application/xspf+xml";
            body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
                   "xmlns=\"http://xspf.org/ns/0/\">\n<trackList>\n";
            for (const QString& u : std::as_const(urls))
                body += "<track><location>" + u.toUtf8() + "</location><title>" + icyName + "</title></track>\n";
            body += "</trackList>\n</playlist>\n";
        }
    }
    // Still empty for an unknown list as well as for an unknown extension.
    if (type.isEmpty()) {
        c->socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    } else {
        c->socket->write("HTTP/1.0 200 OK\r\nContent-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    c->socket->disconnectFromHost();
}

// Sends one live connection the audio it is due by now. It works from the total elapsed time, not
// from the number of calls, so a late timer tick is made up for by the next one.
void StreamServer::pump(Connection* c)
{
    const File* f = nullptr;
    auto it = m_files.constFind(c->file);
    if (it != m_files.constEnd())
        f = &it.value();
    if (!f || f->data.isEmpty() || c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A stalled station falls silent but keeps its socket open, so the client sees no end of
    // stream.
    if (c->stallAfterMs >= 0 && c->clock.elapsed() >= c->stallAfterMs)
        return;
    const qint64 rate = c->rate > 0 ? c->rate : f->bytesPerSecond > 0 ? f->bytesPerSecond : bytesPerSecond;
    // Two seconds of audio when the station or the file has a rate of its own, else the server's
    // fixed burst.
    const qint64 burst = c->rate > 0 ? c->burst : f->bytesPerSecond > 0 ? 2 * rate : burstBytes;
    // At 16000 bytes per second with a burst of 32000, 500 ms allow 32000 + 8000 = 40000 bytes in
    // all; with 36000 sent, 4000 are due now.
    const qint64 allowed = burst + c->clock.elapsed() * rate / 1000 - c->sent;
    if (allowed > 0 && !c->station.isEmpty())
        m_lastByte[c->station].start();
    qint64 budget = allowed;
    // A reader that stopped reading (a paused player with a full cache) is not flooded.
    while (budget > 0 && c->socket->bytesToWrite() < 256 * 1024) {
        // A piece stops at the end of the file, and the next one starts again from its beginning.
        qint64 piece = std::min<qint64>(budget, f->data.size() - c->position);
        // Cutting the piece here puts the title block exactly metaInt audio bytes after the last
        // one; a client counts bytes and would otherwise take audio for a title.
        if (c->icy)
            piece = std::min(piece, c->untilMeta);
        c->socket->write(f->data.constData() + c->position, piece);
        c->position = (c->position + piece) % f->data.size();
        c->sent += piece;
        budget -= piece;
        if (c->icy) {
            c->untilMeta -= piece;
            if (c->untilMeta == 0) {
                // Titles change with the time since the stream began, while the time code follows
                // the audio sent: 160000 bytes at 16000 per second give "T0010", even when the
                // burst ran ahead of the clock.
                const qint64 index = c->clock.elapsed() / std::max(1, titlePeriodMs);
                const QByteArray meta = c->timeCode
                    ? titleMetadata(
                        QStringLiteral("T%1").arg(c->sent / std::max(1, c->rate), 4, 10, QChar(u'0')), "UTF-8")
                    : c->titles.isEmpty() ? titleMetadata(titleAt(c->clock.elapsed()), "UTF-8")
                                          : titleMetadata(c->titles.at(index % c->titles.size()), c->titleEncoding);
                // A title block is one byte with the count of 16-byte units, then the text padded
                // with zeros. "StreamTitle='T0010';" has 20 bytes, so the count is 2 and 12 zeros
                // follow.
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
