#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <optional>

class AppState;

// The stations the signed-in listener played lately, as the account page lists them. It loads when
// first shown, and again when shown for another session.
class ListeningHistoryViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList stations READ stations NOTIFY changed)

public:
    explicit ListeningHistoryViewModel(QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList stations() const { return m_stations; }

    // The list became visible.
    Q_INVOKABLE void shown();

signals:
    void changed();

private:
    QCoro::Task<void> load();

    bool m_loading = true;
    QVariantList m_stations;
    // The session the list was loaded for; never shown or stored.
    std::optional<std::optional<QString>> m_loadedToken;
};
