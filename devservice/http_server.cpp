/*
 * Serves HTTP/1.1 over QTcpServer: bytes from a socket are gathered until a request is complete,
 * then an optional filter or the router produces the response. Each connection keeps its state in
 * two socket properties, the unhandled bytes in "dev.buffer" and the "dev.streaming" flag.
 * readFrom() calls handleOne() repeatedly, so requests sent together are answered in order.
 * Handlers run inside that call, and a slow one holds up the other connections. A response with
 * takeOver hands the socket to its own writer and ends request handling on it.
 */
#include "http_server.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace dev {

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxBody = 8 * 1024 * 1024;

QStringList splitPath(const QString& path)
{
    // Empty parts are dropped, so "/a//b/" and "/a/b" give the same segments and "/" gives none.
    // Route patterns and request paths both pass through here, which keeps them comparable.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    // The first match wins, and a missing header looks the same as an empty one.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HttpRequest::origin() const
{
    const QByteArray host = header("Host");
    return QStringLiteral("http://") + QString::fromLatin1(host.isEmpty() ? QByteArray("127.0.0.1") : host);
}

HttpResponse HttpResponse::json(int status, const QJsonValue& value)
{
    HttpResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    // QJsonDocument holds only an object or an array, so any other value is wrapped in an array
    // and the brackets are cut off again: 5 is written as [5] and sent as 5.
    if (value.isObject())
        response.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        response.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        response.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return response;
}

HttpResponse HttpResponse::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    HttpResponse response;
    response.status = status;
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    return response;
}

HttpResponse HttpResponse::empty(int status)
{
    HttpResponse response;
    response.status = status;
    return response;
}

HttpResponse HttpResponse::stream(std::function<void(QTcpSocket*)> start)
{
    HttpResponse response;
    // handleOne() writes nothing for such a response, so the callback has to send the status line
    // and headers itself.
    response.takeOver = std::move(start);
    return response;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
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

void Router::add(const QByteArray& method, const QString& pattern, Handler handler)
{
    // Routes are tried in the order they were added. The method must be given in upper case,
    // because handleOne() upper-cases the one in the request.
    m_routes.append({method, splitPath(pattern), std::move(handler)});
}

bool Router::match(const Route& route, const QStringList& segments, QHash<QString, QString>* params)
{
    if (route.segments.size() != segments.size())
        return false;
    // Collected apart and handed over only on a full match, so a failed try leaves the caller's
    // params unchanged. Pattern "/s/{id}" against "/s/7" yields id = 7.
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& expected = route.segments[i];
        if (expected.startsWith(QLatin1Char('{')) && expected.endsWith(QLatin1Char('}')))
            found.insert(expected.mid(1, expected.size() - 2), segments[i]);
        else if (expected != segments[i])
            return false;
    }
    if (params)
        *params = found;
    return true;
}

HttpResponse Router::dispatch(HttpRequest& request) const
{
    const QStringList segments = splitPath(request.path);
    // Tells a wrong method (405) from an unknown path (404). The search goes on after a method
    // mismatch, because a later route may have the same path with the right method.
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        QHash<QString, QString> params;
        if (!match(route, segments, &params))
            continue;
        pathKnown = true;
        if (route.method != request.method)
            continue;
        request.params = params;
        return route.handler(request);
    }
    if (pathKnown)
        return HttpResponse::json(405, QJsonObject{{QStringLiteral("error"), QStringLiteral("Metodo non consentito")}});
    return HttpResponse::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("Risorsa non trovata")}});
}

HttpServer::HttpServer(const Router* router, QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    // Port 0 lets the system choose a free port, which port() then reports.
    return m_server->listen(address, port);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::errorString() const
{
    return m_server->errorString();
}

void HttpServer::accept()
{
    // One signal can stand for several waiting connections, hence the loop.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // deleteLater() and not delete, because disconnectFromHost() can emit this signal while
        // readFrom() is still using the socket.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::readFrom(QTcpSocket* socket)
{
    if (socket->property("dev.streaming").toBool()) {
        socket->readAll(); // a streaming client has nothing more to say
        return;
    }
    QByteArray buffer = socket->property("dev.buffer").toByteArray() + socket->readAll();
    while (handleOne(socket, buffer)) {
        if (socket->property("dev.streaming").toBool() || socket->state() != QAbstractSocket::ConnectedState) {
            // Nothing further will be answered on this socket, so leftover bytes are dropped.
            buffer.clear();
            break;
        }
    }
    socket->setProperty("dev.buffer", buffer);
}

// Handles the first complete request of `buffer` and removes it; false when none is complete yet.
bool HttpServer::handleOne(QTcpSocket* socket, QByteArray& buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Without the blank line the head is still arriving; it may grow to 64 KiB before the
        // connection is refused.
        if (buffer.size() > kMaxHead) {
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
        return false;
    }
    QElapsedTimer clock;
    clock.start();

    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0).toUpper();
    request.target = requestLine.value(1);
    const QByteArray protocol = requestLine.value(2);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        if (request.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = request.headers.last().second.toLongLong();
    }
    // Checked before the body is awaited, so an oversized one is refused on its announced length.
    if (contentLength < 0 || contentLength > kMaxBody) {
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return false;
    }
    // Nothing has been removed from the buffer yet, so the head is parsed afresh when more bytes
    // come. With headEnd 100 and a body of 10, the request needs 100 + 4 + 10 = 114 bytes.
    if (buffer.size() - (headEnd + 4) < contentLength)
        return false;
    request.body = buffer.mid(headEnd + 4, contentLength);
    buffer.remove(0, headEnd + 4 + contentLength);

    // The target is split before decoding, so an encoded question mark stays part of the path.
    const qsizetype question = request.target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(question < 0 ? request.target : request.target.left(question));
    // QUrlQuery does not read a plus sign as a space, so it is rewritten first; a literal plus
    // arrives as %2B and is not touched.
    if (question >= 0)
        request.query = QUrlQuery(
            QString::fromLatin1(request.target.mid(question + 1)).replace(QLatin1Char('+'), QStringLiteral("%20")));

    // A filter's answer replaces dispatch, and the route's handler does not run. request.params is
    // still empty when the filter is called.
    std::optional<HttpResponse> filtered = m_filter ? m_filter(request) : std::nullopt;
    HttpResponse response = filtered ? std::move(*filtered) : m_router->dispatch(request);

    if (response.takeOver) {
        // Set before the callback runs, so that readFrom() discards whatever the client sends from
        // here on. The logger gets -1 in place of a body size, as the length is not known yet.
        socket->setProperty("dev.streaming", true);
        if (m_logger)
            m_logger(request, 200, -1, clock.elapsed());
        response.takeOver(socket);
        return true;
    }

    // An HTTP/1.0 connection closes after one answer, whatever its Connection header says.
    const bool close = request.header("Connection").toLower() == "close" || protocol == "HTTP/1.0";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // 204 and 304 carry no body by definition, so no length is sent with them. HEAD does get the
    // length of the body it leaves out.
    const bool bodyless = response.status == 204 || response.status == 304;
    if (!bodyless)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Server: vellora-devservice\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(head);
    if (!bodyless && request.method != "HEAD")
        socket->write(response.body);
    if (m_logger)
        m_logger(request, response.status, bodyless ? 0 : response.body.size(), clock.elapsed());
    // The socket closes only after the bytes already written have gone out.
    if (close)
        socket->disconnectFromHost();
    return true;
}

} // namespace dev
