#pragma once

#include "models/catalog/station.h"
#include "models/json_map.h"
#include "models/result.h"
#include "models/timestamp.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One station in the listener's passport: when it was first and last played and how long it was
// listened to. Immutable; a play makes a new stamp from the old one.
class PassportStamp {
    Q_GADGET
    QML_VALUE_TYPE(passportStamp)

    Q_PROPERTY(qint64 stationId READ stationId CONSTANT)
    Q_PROPERTY(QString name READ nameText CONSTANT)
    Q_PROPERTY(QString logoUrl READ logoUrlText CONSTANT)
    Q_PROPERTY(QString country READ countryText CONSTANT)
    Q_PROPERTY(QString genre READ genreText CONSTANT)
    Q_PROPERTY(qint64 seconds READ seconds CONSTANT)

public:
    // A single play adds at most ten minutes; a station holds at most 240 hours.
    static constexpr qint64 maxSecondsPerCall = 600;
    static constexpr qint64 maxSeconds = 864000;

    struct Fields {
        qint64 stationId = 0;
        std::optional<QString> name;
        std::optional<QString> logoUrl;
        std::optional<QString> country;
        std::optional<QString> genre;
        std::optional<QString> city;
        std::optional<Timestamp> firstPlayedAt;
        std::optional<Timestamp> lastPlayedAt;
        qint64 seconds = 0;
    };

    PassportStamp() = default;
    explicit PassportStamp(Fields fields)
        : f(std::move(fields))
    {
    }

    // Each key in lower camel case, else capitalised; integers lenient, instants as ISO-8601 texts. A
    // text key holding another kind fails the stamp.
    static Result<PassportStamp> fromJson(const JsonMap& map);
    // The stored list: a JSON array whose objects are stamps (other elements skipped, stamps without a
    // station dropped); absent or empty text is an empty list.
    static Result<QList<PassportStamp>> listFromJsonText(const QString& text);
    static QString listToJsonText(const QList<PassportStamp>& stamps);
    // Keys in their order; absent values left out, instants in UTC.
    JsonMap toJson() const;

    // The first stamp of a station played at `now`, with the seconds of this play (clamped to 0..600).
    static PassportStamp firstPlay(const Station& station, qint64 seconds, Timestamp now);
    // This stamp after another play: what it knew of the station stays (the station fills only what
    // it lacked), it was last played `now`, and the seconds add up to at most 240 hours.
    PassportStamp played(const Station& station, qint64 seconds, Timestamp now) const;

    qint64 stationId() const { return f.stationId; }
    const std::optional<QString>& name() const { return f.name; }
    const std::optional<QString>& logoUrl() const { return f.logoUrl; }
    const std::optional<QString>& country() const { return f.country; }
    const std::optional<QString>& genre() const { return f.genre; }
    const std::optional<QString>& city() const { return f.city; }
    const std::optional<Timestamp>& firstPlayedAt() const { return f.firstPlayedAt; }
    const std::optional<Timestamp>& lastPlayedAt() const { return f.lastPlayedAt; }
    qint64 seconds() const { return f.seconds; }
    const Fields& fields() const { return f; }

private:
    QString nameText() const { return f.name.value_or(QString()); }
    QString logoUrlText() const { return f.logoUrl.value_or(QString()); }
    QString countryText() const { return f.country.value_or(QString()); }
    QString genreText() const { return f.genre.value_or(QString()); }

    Fields f;
};

Q_DECLARE_METATYPE(PassportStamp)
