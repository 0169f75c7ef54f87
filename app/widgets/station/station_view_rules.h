#pragma once

#include "models/catalog/station.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

// The texts that every station view derives from a station record; StationViewRules.caption(station)
// in QML.
class StationViewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The logo's fallback text: the short name, or the name without one, cut to three characters and
    // upper-cased ("Alpha Network" gives "ALP").
    Q_INVOKABLE static QString logoInitials(const Station& station);
    // The short name, or the name when there is none: the caption under an avatar.
    Q_INVOKABLE static QString caption(const Station& station);
    // The country and then the genre, each only when not empty, joined by " · ".
    Q_INVOKABLE static QString countryGenreLine(const Station& station);
    // The address a logo is loaded from: the override when one is given (undefined or null is not
    // given), else the station's logo, trimmed; empty when there is nothing to load, and for any
    // address that is not http or https.
    Q_INVOKABLE static QString logoUrl(const Station& station, const QVariant& overrideUrl = {});
};
