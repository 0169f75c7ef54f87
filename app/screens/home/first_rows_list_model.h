#pragma once

#include <QQmlEngine>
#include <QSortFilterProxyModel>

// The first `limit` rows of a list model, for rows of a page that show only the head of a long list
// ("the first 8 of the newest stations"). It follows every change of the source.
class FirstRowsListModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel* source READ sourceModel WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit FirstRowsListModel(QObject* parent = nullptr);

    void setSource(QAbstractItemModel* source);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    int count() const { return rowCount(); }

signals:
    void sourceChanged();
    void limitChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_limit = 0;
};
