#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace dev {

using HeaderPairs = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QString path; // decoded, without the query
    QUrlQuery query;
    HeaderPairs headers;
    QByteArray body;
    QHash<QString, QString> params; // the {name} segments of the matched route

    QByteArray header(const QByteArray& name) const;
    QString queryValue(const QString& name) const { return query.queryItemValue(name, QUrl::FullyDecoded); }
    // "http://" and the Host the client used: absolute addresses in answers point back at this service.
    QString origin() const;
};

// A complete answer, or a hand-over of the connection to a streaming session.
struct HttpResponse {
    int status = 200;
    HeaderPairs headers;
    QByteArray body;
    // When set, the server writes nothing itself and gives the connection to this function.
    std::function<void(QTcpSocket*)> takeOver;

    static HttpResponse json(int status, const QJsonValue& value);
    static HttpResponse text(
        int status, const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
    static HttpResponse empty(int status);
    static HttpResponse stream(std::function<void(QTcpSocket*)> start);
};

QByteArray reasonPhrase(int status);

// Routes by method and path pattern; "{name}" matches one path segment. Routes are tried in the order
// they were added, so literal paths go before patterns that would also match them.
class Router {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    void add(const QByteArray& method, const QString& pattern, Handler handler);
    void get(const QString& pattern, Handler handler) { add("GET", pattern, std::move(handler)); }
    void post(const QString& pattern, Handler handler) { add("POST", pattern, std::move(handler)); }
    void put(const QString& pattern, Handler handler) { add("PUT", pattern, std::move(handler)); }
    void del(const QString& pattern, Handler handler) { add("DELETE", pattern, std::move(handler)); }

    // 404 when no route has the path, 405 when one has it for another method.
    HttpResponse dispatch(HttpRequest& request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    static bool match(const Route& route, const QStringList& segments, QHash<QString, QString>* params);
    QList<Route> m_routes;
};

// A small HTTP/1.1 server: keep-alive, Content-Length bodies, one log line per request.
class HttpServer : public QObject {
    Q_OBJECT
public:
    // Runs before routing; an answer here replaces the route's (maintenance, disabled endpoints).
    using Filter = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
    using Logger = std::function<void(const HttpRequest&, int status, qint64 bytes, qint64 elapsedMs)>;

    HttpServer(const Router* router, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString errorString() const;
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    void setLogger(Logger logger) { m_logger = std::move(logger); }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    bool handleOne(QTcpSocket* socket, QByteArray& buffer);

    const Router* m_router;
    QTcpServer* m_server;
    Filter m_filter;
    Logger m_logger;
};

} // namespace dev
