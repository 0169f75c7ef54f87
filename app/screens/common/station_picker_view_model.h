#pragma once

#include "models/catalog/station.h"
#include "screens/common/state_bound_view_model.h"
#include "state/catalog/station_list_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <vector>

class AppState;

// The station picker's list: the stations offered when it opens, and those that the search text
// finds among them by name, short name or genre, ignoring case and surrounding blanks.
class StationPickerViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int offeredCount READ offeredCount NOTIFY offeredChanged)
    Q_PROPERTY(StationListModel* results READ results CONSTANT)

public:
    explicit StationPickerViewModel(QObject* parent = nullptr);

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    int offeredCount() const { return int(m_offered.size()); }
    StationListModel* results() { return &m_results; }

    // Takes the stations the pickers offer now, and clears the search.
    Q_INVOKABLE void reload();
    // For stations given directly.
    void setOffered(const QList<Station>& stations);

signals:
    void queryChanged();
    void offeredChanged();

private:
    struct Entry {
        QString name;
        QString shortName;
        QString genre;
    };
    void applyQuery();

    QString m_query;
    QList<Station> m_offered;
    std::vector<Entry> m_lowered;
    StationListModel m_results;
};
