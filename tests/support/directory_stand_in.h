#pragma once

#include "support/test_http_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// A loopback stand-in of the community directory's JSON API, written from its public documentation:
// station search with its filters, order and paging, the country, language and tag lists, the click
// report (which answers the address to play) and votes (one per station from one address). It keeps
// its stations in memory and counts clicks and votes, so tests can check what reached it.
class DirectoryStandIn : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString uuid;
        QString name;
        QString url;
        QString countryCode;
        QString country;
        QString language;
        QStringList tags;
        qint64 votes = 0;
        qint64 clickCount = 0;
        qint64 clickTrend = 0;
        QString lastChange; // "YYYY-MM-DD HH:MM:SS"
        bool working = true;
        QString favicon;
        QString codec = QStringLiteral("MP3");
        qint64 bitrate = 128;
    };

    explicit DirectoryStandIn(QObject* parent = nullptr);

    bool start();
    QString origin() const { return m_server.origin(); }
    TestHttpServer& server() { return m_server; }

    void add(Entry entry);
    // `count` made-up stations "Station 0001" ... across a few countries, languages and tags.
    void addGenerated(int count, const QString& streamUrl);
    qint64 clicks(const QString& uuid) const;
    qint64 votes(const QString& uuid) const;
    // The search requests received, as their query texts.
    QStringList searches() const;

    static QJsonObject toJson(const Entry& entry);

private:
    ScriptedResponse answer(const RecordedRequest& request);
    ScriptedResponse search(const RecordedRequest& request);
    ScriptedResponse facets(const QString& kind, const RecordedRequest& request);
    ScriptedResponse click(const QString& uuid);
    ScriptedResponse vote(const QString& uuid);
    int indexOf(const QString& uuid) const;

    TestHttpServer m_server;
    QList<Entry> m_entries;
    QSet<QString> m_voted;
};
