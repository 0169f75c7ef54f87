/*
 * Holds a list of stations by value and serves it to item views under named roles. setStations
 * takes its list by value, so a caller may move one in.
 */
#pragma once

#include "models/catalog/station.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// A list of stations for QML views. It is reset only when it is given a different list.
class StationListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the state owns its station lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Numbering starts just above Qt::UserRole, clear of Qt's own roles, and runs upward from
    // there: a role inserted in the middle shifts those after it.
    enum Role {
        StationRole = Qt::UserRole + 1,
        IdRole,
        NameRole,
        ShortNameRole,
        LogoUrlRole,
        GenreRole,
        CountryRole,
        PlayCountRole,
        CreatedAtRole,
        HlsRole,
        HasVideoRole,
        YoutubeIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setStations(QList<Station> stations);
    const QList<Station>& stations() const { return m_stations; }
    int count() const { return int(m_stations.size()); }
    Q_INVOKABLE QVariant get(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Station> m_stations;
};
