#pragma once

#include "models/station.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

class StationListModel;

// The QML face of the home page's rules: HomeViews.popularColumns(width), ...
class HomeViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int popularColumns(double windowWidth) const;
    Q_INVOKABLE int popularLimit(double windowWidth) const;
    Q_INVOKABLE bool compactCards(double windowWidth) const;
    Q_INVOKABLE QString stationOfTheDayLine(const Station& station) const;
    // The player's station, else the first popular station, else null.
    Q_INVOKABLE QVariant featuredStation(const QVariant& current, StationListModel* popular) const;
    // {visible, text, icon, action ("", "relaunch", "apply"), actionLabel} from the state's update
    // fields; the arguments are there so that bindings follow them.
    Q_INVOKABLE QVariantMap updateBanner(bool updateReady, int phase, double progress, const QVariant& pendingUpdate,
        const QVariant& updateMessage, const QString& locale) const;
};
