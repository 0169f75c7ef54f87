/*
 * Cuts a source model down to its leading rows by filtering on the source row number, and turns
 * the proxy's row signals into one count signal. With the limit at its starting 0 no row passes.
 */
#include "screens/home/first_rows_list_model.h"

FirstRowsListModel::FirstRowsListModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::modelReset, this, &FirstRowsListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &FirstRowsListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FirstRowsListModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &FirstRowsListModel::countChanged);
}

void FirstRowsListModel::setSource(QAbstractItemModel* source)
{
    if (source == sourceModel())
        return;
    setSourceModel(source);
    emit sourceChanged();
}

void FirstRowsListModel::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    // Filters the rows again, so it must come after the new limit is stored.
    invalidateRowsFilter();
    emit limitChanged();
    emit countChanged();
}

bool FirstRowsListModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return sourceRow < m_limit;
}
