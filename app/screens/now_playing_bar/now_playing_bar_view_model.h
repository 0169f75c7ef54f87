#pragma once

#include "models/catalog/station.h"
#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class AppState;

// What the now-playing bar shows of the player's station, and its recording button's work: a refusal
// to start comes back as a text for a transient message.
class NowPlayingBarViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    // The player's station as a Station value, or null.
    Q_PROPERTY(QVariant station READ stationValue NOTIFY changed)
    Q_PROPERTY(bool hasStation READ hasStation NOTIFY changed)
    // "Riconnessione…" while a lost stream is being brought back, "In onda" while playing, else
    // "In pausa".
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // The programme or track line; empty when none differs from the station's name.
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
    // The listener count line, empty while the count is not worth showing.
    Q_PROPERTY(QString listenersLine READ listenersLine NOTIFY changed)
    Q_PROPERTY(bool watching READ watching NOTIFY changed)
    // The play button offers a pause: playing, or reconnecting (a pause ends the reconnection).
    Q_PROPERTY(bool pauseOffered READ pauseOffered NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)

public:
    explicit NowPlayingBarViewModel(QObject* parent = nullptr);
    NowPlayingBarViewModel(AppState* state, QObject* parent);

    QVariant stationValue() const;
    bool hasStation() const { return station().has_value(); }
    QString statusLine() const;
    QString detailLine() const;
    QString listenersLine() const;
    bool watching() const;
    bool pauseOffered() const;
    bool favorite() const;

    // Stops a recording, or starts one and reports a refusal through `message`.
    Q_INVOKABLE QCoro::QmlTask toggleRecording();

signals:
    void changed();
    void message(const QString& text);

private:
    void bindState(AppState* state) override;
    std::optional<Station> station() const;
    QCoro::Task<void> startOrStopRecording();
};
