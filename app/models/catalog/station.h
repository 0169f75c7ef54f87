#pragma once

#include "models/compact_text.h"
#include "models/json_map.h"
#include "models/result.h"
#include "models/timestamp.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The station record that the catalog, the favourites, the player, the timers and the screens pass
// around. Immutable; copies share one record. Stations compare by id.
class Station {
    Q_GADGET
    QML_VALUE_TYPE(station)

    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString shortName READ shortNameText CONSTANT)
    Q_PROPERTY(QString playUrl READ playUrl CONSTANT)
    Q_PROPERTY(QString logoUrl READ logoUrlText CONSTANT)
    Q_PROPERTY(QString genre READ genreText CONSTANT)
    Q_PROPERTY(QString country READ countryText CONSTANT)
    Q_PROPERTY(qint64 playCount READ playCount CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtDateTime CONSTANT)
    Q_PROPERTY(bool hls READ hls CONSTANT)
    Q_PROPERTY(bool secure READ secure CONSTANT)
    Q_PROPERTY(bool hasVideo READ hasVideo CONSTANT)
    Q_PROPERTY(QString videoKind READ videoKindText CONSTANT)
    Q_PROPERTY(QString videoPlayUrl READ videoPlayUrlText CONSTANT)
    Q_PROPERTY(QString youtubeId READ youtubeIdText CONSTANT)
    Q_PROPERTY(QString resolvedStreamUrl READ resolvedStreamUrl CONSTANT)
    Q_PROPERTY(QString resolvedVideoPlayUrl READ resolvedVideoPlayUrlText CONSTANT)
    Q_PROPERTY(bool isYouTubeVideo READ isYouTubeVideo CONSTANT)

public:
    // The fields in declaration order; absent optional fields are std::nullopt.
    struct Fields {
        qint64 id = 0;
        QString name;
        std::optional<QString> shortName;
        QString playUrl;
        std::optional<QString> logoUrl;
        std::optional<QString> genre;
        std::optional<QString> country;
        qint64 playCount = 0;
        std::optional<Timestamp> createdAt;
        bool hls = false;
        bool secure = true;
        bool hasVideo = false;
        std::optional<QString> videoKind;
        std::optional<QString> videoPlayUrl;
        std::optional<QString> youtubeId;
    };

    // The empty record: id 0, secure, everything else empty or absent.
    Station();
    explicit Station(Fields fields);

    // Reads a station from a JSON object. maskOriginals is false only for the seed catalog.
    // A text key holding another kind of value (other than null) fails.
    static Result<Station> fromJson(const JsonMap& map, bool maskOriginals = true);
    static Result<Station> fromJson(const QJsonObject& map, bool maskOriginals = true);
    // Reads a list of station objects; one element that is not an object or cannot be read fails the list.
    static Result<QList<Station>> listFromJson(const QJsonArray& array, bool maskOriginals = true);

    // The keys in their order; the cache and the seed use this form.
    JsonMap toJson() const;
    // Appends the JSON text of toJson() to out, without building the map (the catalog cache writes
    // thousands of stations at once).
    void writeJson(QString& out) const;
    QJsonObject toJsonObject() const { return toJson().toJsonObject(); }

    // The stream address rule: a path or a relay address stays; with masking a catalog id replaces
    // the source's address by the relay path "/s/<id>".
    static QString playable(qint64 id, QStringView raw, bool maskOriginals);
    // A trimmed address; a path gets the service origin (one trailing "/" of it dropped) in front, and
    // is empty without an origin.
    static QString absolute(const QString& address);
    static QString absolute(const QString& address, const QString& origin);

    qint64 id() const { return d->id; }
    const QString& name() const { return d->name; }
    const std::optional<QString>& shortName() const { return rare().shortName; }
    QString playUrl() const;
    std::optional<QString> logoUrl() const { return d->logoUrl.text(); }
    const std::optional<QString>& genre() const { return d->genre; }
    const std::optional<QString>& country() const { return d->country; }
    qint64 playCount() const { return d->playCount; }
    std::optional<Timestamp> createdAt() const
    {
        return d->hasCreatedAt ? std::optional(Timestamp::fromMicrosSinceEpoch(d->createdAtMicros, d->createdAtUtc))
                               : std::nullopt;
    }
    bool hls() const { return d->hls; }
    bool secure() const { return d->secure; }
    bool hasVideo() const { return d->hasVideo; }
    const std::optional<QString>& videoKind() const { return rare().videoKind; }
    const std::optional<QString>& videoPlayUrl() const { return rare().videoPlayUrl; }
    const std::optional<QString>& youtubeId() const { return rare().youtubeId; }
    Fields fields() const;
    // Whether both are copies of one record.
    bool sharesRecordWith(const Station& other) const { return d == other.d; }

    QString resolvedStreamUrl() const;
    std::optional<QString> resolvedVideoPlayUrl() const;
    // A copy whose addresses are the resolved ones; what playback hands the player.
    Station withResolvedUrl() const;
    bool isYouTubeVideo() const;

    // Stations compare by id; records have no value equality.
    friend bool operator==(const Station& a, const Station& b) { return a.id() == b.id(); }

private:
    // The fields that few stations have (a catalog station plays through the relay); the others
    // share one empty block.
    struct Rare {
        QString playUrl; // an address other than the relay path of the id
        std::optional<QString> shortName;
        std::optional<QString> videoKind;
        std::optional<QString> videoPlayUrl;
        std::optional<QString> youtubeId;
    };
    struct Record {
        qint64 id = 0;
        qint64 playCount = 0;
        qint64 createdAtMicros = 0;
        QString name;
        CompactText logoUrl;
        std::optional<QString> genre;
        std::optional<QString> country;
        bool hasCreatedAt = false;
        bool createdAtUtc = true;
        bool relayPlayUrl = false; // the play address is the relay path of the id, derived from it
        bool hls = false;
        bool secure = true;
        bool hasVideo = false;
        std::unique_ptr<const Rare> rare;
    };

    const Rare& rare() const;
    QString shortNameText() const { return rare().shortName.value_or(QString()); }
    QString logoUrlText() const { return logoUrl().value_or(QString()); }
    QString genreText() const { return d->genre.value_or(QString()); }
    QString countryText() const { return d->country.value_or(QString()); }
    QString videoKindText() const { return rare().videoKind.value_or(QString()); }
    QString videoPlayUrlText() const { return rare().videoPlayUrl.value_or(QString()); }
    QString youtubeIdText() const { return rare().youtubeId.value_or(QString()); }
    QString resolvedVideoPlayUrlText() const { return resolvedVideoPlayUrl().value_or(QString()); }
    QDateTime createdAtDateTime() const { return d->hasCreatedAt ? createdAt()->toDateTime() : QDateTime(); }

    std::shared_ptr<const Record> d;
};

// A station is one shared pointer, which moves in memory as bytes; lists of stations grow without
// touching reference counts.
Q_DECLARE_TYPEINFO(Station, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Station)
