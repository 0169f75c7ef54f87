#pragma once

#include "models/catalog/station.h"
#include "models/directory/directory_facet.h"
#include "models/directory/directory_query.h"
#include "models/directory/directory_station.h"
#include "state/directory/directory_ids.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class DirectoryApi;
class PlaybackState;
class PreferenceStore;

// The community directory beside the service's catalog: the current search and its results, the
// country, language and tag lists, the listener's directory favourites (kept on this computer only)
// and the votes. The last results and the favourites stay readable offline. Directory stations
// carry local ids (`StationIds::isDirectory`), so nothing of them reaches the service.
class DirectoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    // {id, uuid, name, country, genre} of each result, for the snapshot.
    Q_PROPERTY(QVariantList directoryResults READ resultList NOTIFY resultsChanged)
    // Each result as {station, id, codec, bitrate, votes, countryCode, favorite, voted}.
    Q_PROPERTY(QVariantList directoryRows READ rowList NOTIFY resultsChanged)
    Q_PROPERTY(bool directoryMoreAvailable READ moreAvailable NOTIFY resultsChanged)
    // The results shown are those kept from an earlier search: the directory could not be asked.
    Q_PROPERTY(bool directoryOffline READ offline NOTIFY resultsChanged)
    Q_PROPERTY(bool directoryBusy READ busy NOTIFY activityChanged)
    // Why the last request failed (null when it did not).
    Q_PROPERTY(QVariant directoryMessage READ messageValue NOTIFY activityChanged)
    Q_PROPERTY(QString directoryText READ text NOTIFY filtersChanged)
    Q_PROPERTY(QString directoryCountry READ country NOTIFY filtersChanged)
    Q_PROPERTY(QString directoryTag READ tag NOTIFY filtersChanged)
    Q_PROPERTY(QString directoryLanguage READ language NOTIFY filtersChanged)
    Q_PROPERTY(QString directoryOrder READ orderName NOTIFY filtersChanged)
    // {name, code, count} of each value.
    Q_PROPERTY(QVariantList directoryCountries READ countryList NOTIFY facetsChanged)
    Q_PROPERTY(QVariantList directoryLanguages READ languageList NOTIFY facetsChanged)
    Q_PROPERTY(QVariantList directoryTags READ tagList NOTIFY facetsChanged)
    Q_PROPERTY(QVariantList directoryFavorites READ favoriteList NOTIFY favoritesChanged)
    // The favourites as rows of the same form as directoryRows.
    Q_PROPERTY(QVariantList directoryFavoriteRows READ favoriteRowList NOTIFY favoritesChanged)
    // The explore tab shows the directory rather than the service's catalogue.
    Q_PROPERTY(bool directoryChosen READ chosen WRITE setChosen NOTIFY chosenChanged)

public:
    DirectoryState(DirectoryApi* api, PreferenceStore* prefs, PlaybackState* playback, QObject* parent = nullptr);

    // Reads the kept favourites, votes and last results.
    void load();
    // How long typing rests before the search goes out.
    void setTypingPause(std::chrono::milliseconds pause) { m_typing.setInterval(pause); }

    Q_INVOKABLE static bool isDirectory(qint64 stationId);
    // Searches at once with these filters ("" for none) and order ("votes", "clickcount", ...).
    Q_INVOKABLE QCoro::QmlTask search(
        const QString& text, const QString& country, const QString& tag, const QString& order);
    // The text as it is typed: searched once typing rests; a newer search replaces an older one.
    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE QCoro::QmlTask setCountry(const QString& code);
    Q_INVOKABLE QCoro::QmlTask setTag(const QString& tag);
    Q_INVOKABLE QCoro::QmlTask setLanguage(const QString& language);
    Q_INVOKABLE QCoro::QmlTask setOrder(const QString& order);
    // The next page of the same search, added behind the results.
    Q_INVOKABLE QCoro::QmlTask loadMore();
    Q_INVOKABLE QCoro::QmlTask loadFacets();
    // Reports the click (the directory counts it and names the address) and plays the station.
    Q_INVOKABLE QCoro::QmlTask play(qint64 stationId);
    Q_INVOKABLE QCoro::QmlTask toggleFavorite(qint64 stationId);
    Q_INVOKABLE bool isFavorite(qint64 stationId) const;
    // One vote per station per day, as the directory asks; answers whether it counted.
    Q_INVOKABLE QCoro::QmlTask vote(qint64 stationId);
    Q_INVOKABLE bool votedToday(qint64 stationId) const;

    QCoro::Task<bool> runSearch(DirectoryQuery query);
    QCoro::Task<bool> playStation(qint64 stationId);
    QCoro::Task<bool> toggle(qint64 stationId);
    QCoro::Task<bool> castVote(qint64 stationId);

    std::optional<Station> findStation(qint64 stationId) const;
    const QList<DirectoryStation>& results() const { return m_results; }
    QList<Station> favoriteStations() const;
    bool moreAvailable() const { return m_more; }
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen);
    bool offline() const { return m_offline; }
    bool busy() const { return m_busy > 0; }
    std::optional<QString> message() const { return m_message; }
    QString text() const { return m_query.name; }
    QString country() const { return m_query.countryCode; }
    QString tag() const { return m_query.tag; }
    QString language() const { return m_query.language; }
    QString orderName() const { return DirectoryQuery::orderName(m_query.order); }

    static constexpr int pageSize = 50;

signals:
    void resultsChanged();
    void activityChanged();
    void filtersChanged();
    void facetsChanged();
    void favoritesChanged();
    void chosenChanged();

private:
    std::optional<DirectoryStation> entryOf(qint64 stationId) const;
    void setResults(QList<DirectoryStation> results, bool more, bool offline);
    void setMessage(std::optional<QString> message);
    void persistResults();
    void persistFavorites();
    void persistVotes();
    QCoro::Task<bool> searchWithFilters(DirectoryQuery query);
    QVariantList resultList() const;
    QVariantList rowList() const;
    QVariantList countryList() const { return facetList(m_countries); }
    QVariantList languageList() const { return facetList(m_languages); }
    QVariantList tagList() const { return facetList(m_tags); }
    QVariantList favoriteList() const;
    QVariantList favoriteRowList() const { return rowsOf(m_favorites); }
    QVariantList rowsOf(const QList<DirectoryStation>& stations) const;
    QVariant messageValue() const;
    static QVariantList facetList(const QList<DirectoryFacet>& facets);

    DirectoryApi* m_api;
    PreferenceStore* m_prefs;
    PlaybackState* m_playback;
    // Ids are handed out as stations are first shown, also from the const readers.
    mutable DirectoryIds m_ids;
    DirectoryQuery m_query;
    QList<DirectoryStation> m_results;
    QList<DirectoryStation> m_favorites;
    QHash<QString, QDate> m_votes;
    QList<DirectoryFacet> m_countries;
    QList<DirectoryFacet> m_languages;
    QList<DirectoryFacet> m_tags;
    QTimer m_typing;
    // Each search's number: an answer to a search that a newer one replaced is dropped.
    quint64 m_generation = 0;
    int m_busy = 0;
    bool m_more = false;
    bool m_offline = false;
    bool m_chosen = false;
    std::optional<QString> m_message;
};
