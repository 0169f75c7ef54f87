#pragma once

#include "models/catalog/station.h"
#include "models/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One station of the community directory as its servers describe it. Immutable; every text came
// from strangers and is shown as plain text only.
struct DirectoryStation {
    QString uuid; // lower-case canonical form, checked
    QString name;
    QString url;
    QString resolvedUrl;
    QString homepage;
    QString favicon;
    QStringList tags;
    QString country;
    QString countryCode;
    QString language;
    QString codec;
    qint64 bitrate = 0;
    qint64 votes = 0;
    qint64 clickCount = 0;
    qint64 clickTrend = 0;
    bool hls = false;
    bool lastCheckOk = true;

    // A text key holding another kind of value (other than null) fails, and so does a station without
    // a valid uuid or without an http(s) address; numbers follow the project's coercion rules.
    static Result<DirectoryStation> fromJson(const QJsonObject& object);
    // A JSON array of stations; one element that cannot be read fails the list.
    static Result<QList<DirectoryStation>> listFromJson(const QByteArray& json);

    // The form kept offline, read back by fromJson.
    QJsonObject toJson() const;
    // The address handed to the player: the resolved one when the directory has it.
    QString playAddress() const;
    // The station record that the player, the favourites and the views take, under a local id.
    Station toStation(qint64 id) const;

    // The canonical form of a uuid text, or empty when it is none.
    static QString canonicalUuid(const QString& text);
};
