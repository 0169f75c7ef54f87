/*
 * Declares a flat Qt list model whose rows are replaced as a whole through one setter and read by
 * role or as a list.
 */
#pragma once

#include "models/catalog/catalog_facet.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// Genre or country facets for QML views. It is reset only when the facets change.
class FacetListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the state owns its facet lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Starts above Qt::UserRole to stay clear of Qt's built-in roles.
    enum Role { LabelRole = Qt::UserRole + 1, CountRole };

    using QAbstractListModel::QAbstractListModel;

    void setFacets(QList<CatalogFacet> facets);
    // Refers to the live list: copy it to keep it across setFacets.
    const QList<CatalogFacet>& facets() const { return m_facets; }
    int count() const { return int(m_facets.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<CatalogFacet> m_facets;
};
