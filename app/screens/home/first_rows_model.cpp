/*
 * A proxy that lets through source rows whose number is below the limit: with 8, rows 0 to 7. Row
 * changes of the proxy are passed on as a possible change of count.
 */
#include "screens/home/first_rows_model.h"

FirstRowsModel::FirstRowsModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::modelReset, this, &FirstRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &FirstRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FirstRowsModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &FirstRowsModel::countChanged);
}

void FirstRowsModel::setSource(QAbstractItemModel* source)
{
    if (source == sourceModel())
        return;
    setSourceModel(source);
    emit sourceChanged();
}

void FirstRowsModel::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    invalidateRowsFilter();
    emit limitChanged();
    // Sent after the filter has run, so a reader of the count gets the new number; it also comes
    // when the number stays the same.
    emit countChanged();
}

bool FirstRowsModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return sourceRow < m_limit;
}
