#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>

#include <QCoroTask>

class AppState;

// The station sheet's weekly programme: loaded once, after the sheet's first frame, and shown as at
// most 12 lines in the listener's language. A failed load shows like an empty schedule.
class StationScheduleViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qint64 stationId READ stationId WRITE setStationId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)

public:
    static constexpr int maxLines = 12;

    // Asks the service through the state's catalog client.
    explicit StationScheduleViewModel(QObject* parent = nullptr);
    StationScheduleViewModel(AppState* state, QObject* parent);

    qint64 stationId() const { return m_stationId; }
    void setStationId(qint64 id);
    bool loading() const { return m_loading; }
    QStringList lines() const { return m_lines; }

    Q_INVOKABLE void startAfterFirstFrame(QQuickItem* sheet);
    QCoro::Task<void> load();

signals:
    void changed();

private:
    QCoro::Task<void> loadAfterFirstFrame(QQuickItem* sheet);

    qint64 m_stationId = 0;
    bool m_loading = true;
    QStringList m_lines;
};
