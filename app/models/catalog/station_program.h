#pragma once

#include "models/json_map.h"
#include "models/result.h"

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One entry of a station's published weekly schedule. Immutable.
class StationProgram {
    Q_GADGET
    QML_VALUE_TYPE(stationProgram)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString host READ hostText CONSTANT)
    Q_PROPERTY(qint64 weekday READ weekday CONSTANT)
    Q_PROPERTY(QString startTime READ startTime CONSTANT)

public:
    struct Fields {
        QString title;
        std::optional<QString> host;
        qint64 weekday = 0; // 0 = Sunday ... 6 = Saturday
        QString startTime; // "HH:MM"
        std::optional<QString> endTime; // "HH:MM", earlier than the start when it ends after midnight
    };

    StationProgram() = default;
    explicit StationProgram(Fields fields)
        : f(std::move(fields))
    {
    }

    // "title", "host", "startTime" and "endTime" must be texts when present.
    static Result<StationProgram> fromJson(const JsonMap& map);
    static Result<StationProgram> fromJson(const QJsonObject& map);

    const QString& title() const { return f.title; }
    const std::optional<QString>& host() const { return f.host; }
    qint64 weekday() const { return f.weekday; }
    const QString& startTime() const { return f.startTime; }
    const std::optional<QString>& endTime() const { return f.endTime; }
    const Fields& fields() const { return f; }

private:
    QString hostText() const { return f.host.value_or(QString()); }

    Fields f;
};

Q_DECLARE_METATYPE(StationProgram)
