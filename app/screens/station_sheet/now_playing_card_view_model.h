#pragma once

#include "models/catalog/station.h"
#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <optional>

class AppState;

// What the now-playing card shows of its station and of what is on air, from the application state.
// It asks the state once per station it shows to load that station's current programme.
class NowPlayingCardViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    // A Station value, or null for the card's empty form.
    Q_PROPERTY(QVariant station READ stationValue WRITE setStation NOTIFY changed)
    Q_PROPERTY(bool hasStation READ hasStation NOTIFY changed)
    // The player plays this station; audible too when the volume is above silence.
    Q_PROPERTY(bool playingThis READ playingThis NOTIFY changed)
    Q_PROPERTY(bool audible READ audible NOTIFY changed)
    Q_PROPERTY(QString onAirLine READ onAirLine NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
    // The artwork, else the station's logo; empty when there is neither.
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY changed)
    // The track's artwork, which the logo shows instead, round; empty when there is none.
    Q_PROPERTY(QString artworkUrl READ artworkUrl NOTIFY changed)

public:
    explicit NowPlayingCardViewModel(QObject* parent = nullptr);
    NowPlayingCardViewModel(AppState* state, QObject* parent);

    QVariant stationValue() const;
    void setStation(const QVariant& station);
    bool hasStation() const { return m_station.has_value(); }
    bool playingThis() const;
    bool audible() const;
    QString onAirLine() const;
    QString secondLine() const;
    QString pictureUrl() const;
    QString artworkUrl() const;

signals:
    void changed();

private:
    void bindState(AppState* state) override;
    std::optional<QString> title() const;
    void ensureProgram();

    std::optional<Station> m_station;
    std::optional<qint64> m_requestedProgramFor;
};
