#pragma once

#include "models/catalog/station.h"
#include "models/timestamp.h"
#include "state/catalog/catalog_index.h"
#include "state/catalog/facet_list_model.h"
#include "state/catalog/station_list_model.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

class CatalogApi;
class CatalogStore;
class SettingsState;
class StationPlayer;

// The catalog as the listener browses it: the local copy and its sync with the service, the
// filters of the catalog page, facets, the popular and newest stations and the station of the day.
class CatalogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(StationListModel* stations READ stationsModel CONSTANT)
    Q_PROPERTY(StationListModel* filteredStations READ filteredStationsModel CONSTANT)
    Q_PROPERTY(StationListModel* popularStations READ popularStationsModel CONSTANT)
    Q_PROPERTY(StationListModel* newestStations READ newestStationsModel CONSTANT)
    Q_PROPERTY(FacetListModel* genreFacets READ genreFacetsModel CONSTANT)
    Q_PROPERTY(FacetListModel* countryFacets READ countryFacetsModel CONSTANT)
    Q_PROPERTY(QVariant stationOfTheDay READ stationOfTheDayValue NOTIFY stationOfTheDayChanged)
    // The three browse fields change together.
    Q_PROPERTY(bool isCatalogBrowsing READ isCatalogBrowsing NOTIFY browseChanged)
    Q_PROPERTY(QString query READ query NOTIFY browseChanged)
    Q_PROPERTY(QVariant genreFilter READ genreFilterValue NOTIFY browseChanged)
    Q_PROPERTY(QVariant countryFilter READ countryFilterValue NOTIFY browseChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    // Where the shown catalog comes from and how fresh it is.
    Q_PROPERTY(bool offline READ offline NOTIFY sourceChanged)
    Q_PROPERTY(bool usingSeedCatalog READ usingSeedCatalog NOTIFY sourceChanged)
    Q_PROPERTY(QVariant catalogSyncedAt READ catalogSyncedAtValue NOTIFY sourceChanged)
    Q_PROPERTY(QVariant catalogRevision READ catalogRevisionValue NOTIFY sourceChanged)

public:
    // Rewrites the station ids that other parts keep after the service merged stations; the sync
    // continues once it has finished.
    using IdMergeHandler = std::function<QCoro::Task<void>(QHash<qint64, qint64>)>;

    CatalogState(CatalogApi* api, CatalogStore* store, SettingsState* settings, StationPlayer* player,
        QObject* parent = nullptr);

    void setIdMergeHandler(IdMergeHandler handler) { m_idMergeHandler = std::move(handler); }

    // The cached catalog, else the seed; shown as offline until a sync confirms it.
    QCoro::Task<void> loadLocalCatalog();
    QCoro::Task<void> refresh(bool force = false, bool showLoading = true);
    QCoro::Task<void> refreshStationOfTheDay();
    // The station of the day in the current language: a local pick now, the service's answer later.
    void onLocaleChanged();

    Q_INVOKABLE QCoro::QmlTask reload();
    Q_INVOKABLE void search(const QString& text);
    // A text, or null/blank for none.
    Q_INVOKABLE void setGenreFilter(const QVariant& genre);
    Q_INVOKABLE void setCountryFilter(const QVariant& country);
    Q_INVOKABLE void openGenre(const QString& genre);
    Q_INVOKABLE void openCountry(const QString& country);
    Q_INVOKABLE void clearCatalogBrowse();
    // The station as a QML value, or null.
    Q_INVOKABLE QVariant station(qint64 id) const;
    // A catalog or popular station, or the one playing now.
    std::optional<Station> findStation(qint64 id) const;
    // The stations of `ids` that are found, in the order of `ids`.
    QList<Station> findStations(const QList<qint64>& ids) const;

    bool isCatalogBrowsing() const;
    QList<CatalogFacet> genreFacetsDetailed() const { return m_genreFacets.facets(); }
    QList<CatalogFacet> countryFacetsDetailed() const { return m_countryFacets.facets(); }
    QList<Station> newestStations() const { return m_newestStations.stations(); }
    const QList<Station>& stations() const { return m_index.stations(); }
    const QList<Station>& filteredStations() const { return m_filteredStations.stations(); }
    const QList<Station>& popularStations() const { return m_popularStations.stations(); }
    std::optional<Station> stationOfTheDay() const { return m_stationOfTheDay; }

    QString query() const { return m_query; }
    std::optional<QString> genreFilter() const { return m_genreFilter; }
    std::optional<QString> countryFilter() const { return m_countryFilter; }
    bool loading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // The general error text; the start-with-login switch reports its failures here too.
    void setError(std::optional<QString> error);
    bool offline() const { return m_offline; }
    bool usingSeedCatalog() const { return m_usingSeedCatalog; }
    std::optional<QDateTime> catalogSyncedAt() const { return m_catalogSyncedAt; }
    std::optional<QString> catalogRevision() const { return m_catalogRevision; }

signals:
    void stationOfTheDayChanged();
    void browseChanged();
    void loadingChanged();
    void errorChanged();
    void sourceChanged();
    // The list of catalog stations was replaced.
    void stationsReplaced();

private:
    void applyCatalog(CatalogIndex index, bool seed, bool offline, QList<Station> popular,
        std::optional<QString> revision, std::optional<Timestamp> syncedAt);
    void setBrowse(QString query, std::optional<QString> genre, std::optional<QString> country);
    void applyQueryFilter();
    void setLoading(bool loading);
    void setSource(bool offline, bool seed, std::optional<QDateTime> syncedAt, std::optional<QString> revision);
    void setStationOfTheDay(std::optional<Station> station);
    QString locale() const;

    StationListModel* stationsModel() { return &m_stationsModel; }
    StationListModel* filteredStationsModel() { return &m_filteredStations; }
    StationListModel* popularStationsModel() { return &m_popularStations; }
    StationListModel* newestStationsModel() { return &m_newestStations; }
    FacetListModel* genreFacetsModel() { return &m_genreFacets; }
    FacetListModel* countryFacetsModel() { return &m_countryFacets; }
    QVariant stationOfTheDayValue() const;
    QVariant genreFilterValue() const;
    QVariant countryFilterValue() const;
    QVariant errorValue() const;
    QVariant catalogSyncedAtValue() const;
    QVariant catalogRevisionValue() const;

    CatalogApi* m_api;
    CatalogStore* m_store;
    SettingsState* m_settings;
    QPointer<StationPlayer> m_player;
    IdMergeHandler m_idMergeHandler;

    CatalogIndex m_index;
    StationListModel m_stationsModel;
    StationListModel m_filteredStations;
    StationListModel m_popularStations;
    StationListModel m_newestStations;
    FacetListModel m_genreFacets;
    FacetListModel m_countryFacets;
    std::optional<Station> m_stationOfTheDay;
    // The last filter's answer, reused while the query only grows.
    struct LastFilter {
        QString query;
        std::optional<QString> genre;
        std::optional<QString> country;
        QList<int> positions;
        bool valid = false;
    } m_lastFilter;

    QString m_query;
    std::optional<QString> m_genreFilter;
    std::optional<QString> m_countryFilter;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_offline = false;
    bool m_usingSeedCatalog = false;
    std::optional<QDateTime> m_catalogSyncedAt;
    std::optional<QString> m_catalogRevision;
};
