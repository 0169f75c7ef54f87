#include "services/directory/directory_api.h"

#include "build_config.h"
#include "services/api/bounded_answer.h"
#include "services/api/network_access.h"
#include "util/log_categories.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <QCoroNetworkReply>

using namespace std::chrono_literals;

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

namespace {

constexpr auto defaultLimit = 10s;

QString facetPath(DirectoryFacet::Kind kind)
{
    switch (kind) {
    case DirectoryFacet::Kind::Country:
        return QStringLiteral("/json/countries");
    case DirectoryFacet::Kind::Language:
        return QStringLiteral("/json/languages");
    case DirectoryFacet::Kind::Tag:
        break;
    }
    return QStringLiteral("/json/tags");
}

// An answer object's text field, or empty.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

Result<QJsonObject> objectOf(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Result<QJsonObject>::failure(error.errorString());
    if (!document.isObject())
        return Result<QJsonObject>::failure(QStringLiteral("the answer is not an object"));
    return document.object();
}

bool okOf(const QJsonObject& object)
{
    const QJsonValue ok = object.value(QLatin1String("ok"));
    return ok.isBool() ? ok.toBool() : ok.isString() && ok.toString() == QLatin1String("true");
}

} // namespace

DirectoryApi::DirectoryApi(DirectoryServers servers, QObject* parent)
    : QObject(parent)
    , m_servers(std::move(servers))
    , m_timeLimit(defaultLimit)
{
}

QByteArray DirectoryApi::userAgent()
{
    return QByteArrayLiteral("Vellora/") + QByteArray(BuildConfig::version);
}

QCoro::Task<Result<QList<DirectoryStation>>> DirectoryApi::search(DirectoryQuery query)
{
    const QString path = QStringLiteral("/json/stations/search");
    const auto parameters = query.parameters();
    const quint64 number = ++m_searches;
    if (m_searchReply)
        m_searchReply->abort();
    const Result<QByteArray> body = co_await fetch(path, parameters, number);
    if (!body)
        co_return Result<QList<DirectoryStation>>::failure(body.error());
    co_return DirectoryStation::listFromJson(*body);
}

QCoro::Task<Result<QList<DirectoryFacet>>> DirectoryApi::facets(DirectoryFacet::Kind kind)
{
    const QString path = facetPath(kind);
    QList<std::pair<QString, QString>> parameters{{QStringLiteral("order"), QStringLiteral("stationcount")},
        {QStringLiteral("reverse"), QStringLiteral("true")}, {QStringLiteral("hidebroken"), QStringLiteral("true")}};
    // Tags run to the hundreds of thousands; the listener picks among the common ones.
    if (kind == DirectoryFacet::Kind::Tag)
        parameters.append({QStringLiteral("limit"), QStringLiteral("300")});
    const Result<QByteArray> body = co_await fetch(path, parameters, 0);
    if (!body)
        co_return Result<QList<DirectoryFacet>>::failure(body.error());
    co_return DirectoryFacet::listFromJson(kind, *body);
}

QCoro::Task<Result<DirectoryApi::Click>> DirectoryApi::reportClick(QString uuid)
{
    // The uuid ends up in a path: only its canonical form gets there.
    const QString canonical = DirectoryStation::canonicalUuid(uuid);
    if (canonical.isEmpty())
        co_return Result<Click>::failure(QStringLiteral("not a station uuid"));
    const QString path = QStringLiteral("/json/url/") + canonical;
    const Result<QByteArray> body = co_await fetch(path, {}, 0);
    if (!body)
        co_return Result<Click>::failure(body.error());
    const Result<QJsonObject> object = objectOf(*body);
    if (!object)
        co_return Result<Click>::failure(object.error());
    if (!okOf(*object))
        co_return Result<Click>::failure(textOf(*object, "message"));
    const QString url = textOf(*object, "url");
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        co_return Result<Click>::failure(QStringLiteral("the click report names no http(s) address"));
    co_return Click{url};
}

QCoro::Task<Result<DirectoryApi::Vote>> DirectoryApi::vote(QString uuid)
{
    const QString canonical = DirectoryStation::canonicalUuid(uuid);
    if (canonical.isEmpty())
        co_return Result<Vote>::failure(QStringLiteral("not a station uuid"));
    const QString path = QStringLiteral("/json/vote/") + canonical;
    const Result<QByteArray> body = co_await fetch(path, {}, 0);
    if (!body)
        co_return Result<Vote>::failure(body.error());
    const Result<QJsonObject> object = objectOf(*body);
    if (!object)
        co_return Result<Vote>::failure(object.error());
    co_return Vote{okOf(*object), textOf(*object, "message")};
}

QCoro::Task<Result<QByteArray>> DirectoryApi::fetch(
    QString path, QList<std::pair<QString, QString>> query, quint64 search)
{
    const QPointer<DirectoryApi> self(this);
    auto lookup = m_servers.candidates();
    const QStringList servers = co_await std::move(lookup);
    if (!self)
        co_return Result<QByteArray>::failure(QStringLiteral("the directory client was closed"));
    if (servers.isEmpty()) {
        co_return Result<QByteArray>::failure(
            m_servers.failure().value_or(QStringLiteral("no directory server is known")));
    }
    QUrlQuery urlQuery;
    for (const auto& [key, value] : query)
        urlQuery.addQueryItem(
            QString::fromLatin1(QUrl::toPercentEncoding(key)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QString failures;
    for (const QString& origin : servers) {
        QUrl url(origin + path);
        url.setQuery(urlQuery);
        const Result<QByteArray> body = co_await fetchFrom(url, search != 0);
        if (!self)
            co_return Result<QByteArray>::failure(QStringLiteral("the directory client was closed"));
        // Not the server's fault: a newer search stopped this one.
        if (replaced(search))
            co_return Result<QByteArray>::failure(QStringLiteral("replaced by a newer search"));
        if (body)
            co_return body;
        qCInfo(lcDirectory).noquote() << "directory server" << origin << "failed:" << body.error();
        m_servers.demote(origin);
        failures = body.error();
    }
    co_return Result<QByteArray>::failure(failures);
}

QCoro::Task<Result<QByteArray>> DirectoryApi::fetchFrom(QUrl url, bool isSearch)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent());
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    ReplyPtr reply(sharedNetworkAccess()->get(request));
    auto* answer = new BoundedAnswer(reply.get(), answerLimit);
    if (isSearch)
        m_searchReply = reply.get();
    const QPointer<QNetworkReply> alive(reply.get());
    const std::chrono::milliseconds limit = m_timeLimit;
    auto waiter = qCoro(reply.get());
    const bool finished = co_await waiter.waitForFinished(limit);
    if (!alive) {
        (void)reply.release();
        co_return Result<QByteArray>::failure(QStringLiteral("the HTTP client was shut down"));
    }
    const QString server = url.host();
    if (!finished) {
        abandonReply(reply.get());
        co_return Result<QByteArray>::failure(
            QStringLiteral("%1 did not answer within %2 s").arg(server).arg(double(limit.count()) / 1000.0));
    }
    if (answer->exceeded())
        co_return Result<QByteArray>::failure(answer->exceededMessage());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0)
        co_return Result<QByteArray>::failure(QStringLiteral("%1: %2").arg(server, reply->errorString()));
    if (status < 200 || status > 299)
        co_return Result<QByteArray>::failure(QStringLiteral("%1 answered HTTP %2").arg(server).arg(status));
    co_return answer->takeBody();
}
