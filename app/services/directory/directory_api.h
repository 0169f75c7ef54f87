#pragma once

#include "models/directory/directory_facet.h"
#include "models/directory/directory_query.h"
#include "models/directory/directory_station.h"
#include "models/result.h"
#include "services/directory/directory_servers.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

// The community directory's JSON API: searches, the country, language and tag lists, the click
// report and votes. Every answer is read with a size limit and strict types; a server that fails or
// is slow is put behind the others and the next one is asked.
class DirectoryApi : public QObject {
    Q_OBJECT
public:
    explicit DirectoryApi(DirectoryServers servers, QObject* parent = nullptr);

    // What the click report answers: the address to play.
    struct Click {
        QString url;
    };
    struct Vote {
        bool counted = false;
        QString message;
    };

    // A new search stops the transfer of the one before it, which then fails as replaced.
    QCoro::Task<Result<QList<DirectoryStation>>> search(DirectoryQuery query);
    QCoro::Task<Result<QList<DirectoryFacet>>> facets(DirectoryFacet::Kind kind);
    QCoro::Task<Result<Click>> reportClick(QString uuid);
    QCoro::Task<Result<Vote>> vote(QString uuid);

    // Each request's time limit; tests shorten it.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // "Vellora/<version>": the directory asks every client to name itself.
    static QByteArray userAgent();

    static constexpr qint64 answerLimit = 8 * 1024 * 1024;

private:
    // The body of a successful answer of the first server that gives one, or why none did.
    // `search` is the number of the search it serves, 0 for any other request.
    QCoro::Task<Result<QByteArray>> fetch(QString path, QList<std::pair<QString, QString>> query, quint64 search);
    QCoro::Task<Result<QByteArray>> fetchFrom(QUrl url, bool isSearch);
    bool replaced(quint64 search) const { return search != 0 && search != m_searches; }

    DirectoryServers m_servers;
    QPointer<QNetworkReply> m_searchReply;
    quint64 m_searches = 0;
    std::chrono::milliseconds m_timeLimit;
};
