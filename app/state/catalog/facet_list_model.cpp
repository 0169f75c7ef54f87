/*
 * Presents a list of facets as rows for QML; setFacets swaps the whole list inside a model reset,
 * and the other methods read from it.
 */
#include "state/catalog/facet_list_model.h"

void FacetListModel::setFacets(QList<CatalogFacet> facets)
{
    if (facets == m_facets)
        return;
    // Compared before the move, which leaves `facets` without its old size.
    const bool countChanges = facets.size() != m_facets.size();
    beginResetModel();
    m_facets = std::move(facets);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int FacetListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_facets.size());
}

QVariant FacetListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CatalogFacet& facet = m_facets.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return facet.label();
    case CountRole:
        return facet.count();
    }
    return {};
}

QHash<int, QByteArray> FacetListModel::roleNames() const
{
    return {{LabelRole, "label"}, {CountRole, "count"}};
}
