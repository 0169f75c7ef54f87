#pragma once

#include "models/station.h"
#include "widgets/genre_icon_rules.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// The QML face of the station views' rules: StationViews.logoInitials(station), ...
class StationViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString logoInitials(const Station& station) const;
    Q_INVOKABLE QString caption(const Station& station) const;
    Q_INVOKABLE QString countryGenreLine(const Station& station) const;
    // An override that is undefined or null counts as not given.
    Q_INVOKABLE QString logoUrl(const Station& station, const QVariant& overrideUrl = {}) const;
    Q_INVOKABLE QString iconFor(const QString& label, GenreIconKind::Kind kind) const;
};
