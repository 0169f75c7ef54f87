#pragma once

#include "screens/common/state_bound_view_model.h"
#include "state/catalog/station_list_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>

#include <QCoroTask>

class AppState;
class CatalogApi;

// The charts page's own state: the chosen period, whether a rankings request runs, and the last
// answer's popular and rising stations. Loads are not cancelled: the answer that arrives last is
// shown, and an answer that arrives after the page (and this model) is gone is dropped.
class ChartsViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int days READ days NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(StationListModel* popular READ popular CONSTANT)
    Q_PROPERTY(StationListModel* trending READ trending CONSTANT)
    // While loading only the progress bar shows; then the empty-state card when the answer has no
    // popular stations (even with rising ones), else the lists.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY changed)
    Q_PROPERTY(bool showsPopular READ showsPopular NOTIFY changed)
    Q_PROPERTY(bool showsTrending READ showsTrending NOTIFY changed)
    // The periods offered, in order: {days, labelKey}.
    Q_PROPERTY(QVariantList periods READ periods CONSTANT)

public:
    // Asks the shared application state's catalog client unless given one.
    explicit ChartsViewModel(QObject* parent = nullptr);
    explicit ChartsViewModel(CatalogApi* api, QObject* parent = nullptr);

    int days() const { return m_days; }
    bool loading() const { return m_loading; }
    StationListModel* popular() { return &m_popular; }
    StationListModel* trending() { return &m_trending; }
    bool showsEmptyState() const { return !m_loading && m_popular.count() == 0; }
    bool showsPopular() const { return !m_loading && m_popular.count() > 0; }
    bool showsTrending() const { return showsPopular() && m_trending.count() > 0; }
    QVariantList periods() const;

    // The first load, once `page` is in a window and that window has drawn its next frame.
    Q_INVOKABLE void startAfterFirstFrame(QQuickItem* page);
    // A period other than the current one starts a new load; the current one does nothing.
    Q_INVOKABLE void selectDays(int days);

    QCoro::Task<void> load();

signals:
    void changed();

private:
    // Asks the service through this state's catalog client.
    void bindState(AppState* state) override;
    QCoro::Task<void> loadAfterFirstFrame(QQuickItem* page);

    CatalogApi* m_api;
    int m_days = 7;
    bool m_loading = true;
    StationListModel m_popular;
    StationListModel m_trending;
};
