#pragma once

#include "models/json_map.h"
#include "models/result.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One timer: at `time` every day, play the station, or record it for `recordMinutes` (switching to it,
// or on the side when `switchStation` is off). The stored name and address let a timer play a station
// that has left the catalog. Immutable.
class ScheduleItem {
    Q_GADGET
    QML_VALUE_TYPE(scheduleItem)

    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString time READ time CONSTANT)
    Q_PROPERTY(qint64 stationId READ stationId CONSTANT)
    Q_PROPERTY(QString stationName READ stationName CONSTANT)
    Q_PROPERTY(QString streamUrl READ streamUrl CONSTANT)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(double recordMinutes READ recordMinutes CONSTANT)
    Q_PROPERTY(bool switchStation READ switchStation CONSTANT)
    Q_PROPERTY(bool muted READ muted CONSTANT)
    Q_PROPERTY(bool records READ records CONSTANT)

public:
    struct Fields {
        QString id; // the creation time in milliseconds since the epoch, in decimal
        QString time; // "HH:MM"
        qint64 stationId = 0;
        QString stationName;
        QString streamUrl;
        bool enabled = true;
        // How long a recording timer records, in minutes (a fraction is fine); 0 for a timer that plays.
        double recordMinutes = 0;
        // A recording timer plays the station as other timers do; off, it records without a sound.
        bool switchStation = true;
        // The station plays silenced while the recording runs.
        bool muted = false;
    };

    ScheduleItem() = default;
    explicit ScheduleItem(Fields fields)
        : f(std::move(fields))
    {
    }

    // Reads the stored form and the cloud's short one (no name, no address, no recording). "id" and
    // "time" must be texts; "stationId" is coerced; any other key of the wrong kind fails the item, and
    // so does a recording length that is negative or not finite.
    static Result<ScheduleItem> fromJson(const JsonMap& map);
    // Reads a JSON array of items; anything else, or one unreadable item, fails the whole text.
    static Result<QList<ScheduleItem>> listFromJsonText(const QString& text);

    // The stored form, keys in their order.
    JsonMap toJson() const;
    static QString listToJsonText(const QList<ScheduleItem>& items);
    // The account's cloud form: the station's name and address stay on this computer.
    JsonMap toCloudJson() const;

    const QString& id() const { return f.id; }
    const QString& time() const { return f.time; }
    qint64 stationId() const { return f.stationId; }
    const QString& stationName() const { return f.stationName; }
    const QString& streamUrl() const { return f.streamUrl; }
    bool enabled() const { return f.enabled; }
    double recordMinutes() const { return f.recordMinutes; }
    bool switchStation() const { return f.switchStation; }
    bool muted() const { return f.muted; }
    bool records() const { return f.recordMinutes > 0; }
    const Fields& fields() const { return f; }

    ScheduleItem withEnabled(bool enabled) const;
    ScheduleItem withStationId(qint64 stationId) const;
    // This timer with the recording choices of `other` (the cloud's copy carries none).
    ScheduleItem withRecordingOf(const ScheduleItem& other) const;

private:
    Fields f;
};

Q_DECLARE_METATYPE(ScheduleItem)
