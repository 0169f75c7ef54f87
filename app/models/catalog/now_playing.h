/*
 * Carries the optional texts of what is on air as a value for both C++ and QML. C++ reads the
 * optionals and can tell absent from present, while QML reads the same data through private
 * getters that return plain strings. Values come either from `fromJson`, which trims and drops
 * blanks, or straight from a `Fields`.
 */
#pragma once

#include "models/json_map.h"

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What is on air at a station, as the now-playing endpoint reports it. Immutable.
class NowPlayingInfo {
    Q_GADGET
    QML_VALUE_TYPE(nowPlayingInfo)

    Q_PROPERTY(QString program READ programText CONSTANT)
    Q_PROPERTY(QString host READ hostText CONSTANT)
    Q_PROPERTY(QString track READ trackText CONSTANT)
    Q_PROPERTY(QString artist READ artistText CONSTANT)
    Q_PROPERTY(QString title READ titleText CONSTANT)
    Q_PROPERTY(QString artworkUrl READ artworkUrlText CONSTANT)

public:
    // An open bundle to fill by name before construction, which avoids a long row of constructor
    // arguments of the same type that are easily swapped.
    struct Fields {
        std::optional<QString> program;
        std::optional<QString> host;
        std::optional<QString> track;
        std::optional<QString> artist;
        std::optional<QString> title;
        std::optional<QString> artworkUrl;
    };

    NowPlayingInfo() = default;
    // Stores the fields as given: no trimming and no blank check, so an empty text set here counts
    // as present.
    explicit NowPlayingInfo(Fields fields)
        : f(std::move(fields))
    {
    }

    // Each key: a text is trimmed and kept when not empty; anything else gives absent. Never fails.
    static NowPlayingInfo fromJson(const JsonMap& map);
    static NowPlayingInfo fromJson(const QJsonObject& map);

    // These accessors return references into this object, so a caller that outlives it must copy.
    const std::optional<QString>& program() const { return f.program; }
    const std::optional<QString>& host() const { return f.host; }
    const std::optional<QString>& track() const { return f.track; }
    const std::optional<QString>& artist() const { return f.artist; }
    const std::optional<QString>& title() const { return f.title; }
    const std::optional<QString>& artworkUrl() const { return f.artworkUrl; }
    const Fields& fields() const { return f; }

private:
    // The QML getters turn absent into an empty string, so a view tests for emptiness, not for
    // undefined.
    QString programText() const { return f.program.value_or(QString()); }
    QString hostText() const { return f.host.value_or(QString()); }
    QString trackText() const { return f.track.value_or(QString()); }
    QString artistText() const { return f.artist.value_or(QString()); }
    QString titleText() const { return f.title.value_or(QString()); }
    QString artworkUrlText() const { return f.artworkUrl.value_or(QString()); }

    Fields f;
};

Q_DECLARE_METATYPE(NowPlayingInfo)
