#pragma once

#include "models/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One value of a directory list (a country, a language, a tag) with how many stations have it.
struct DirectoryFacet {
    QString name;
    // The value a search filters by: the ISO code of a country, else the name.
    QString code;
    qint64 stationCount = 0;

    enum class Kind { Country, Language, Tag };

    // A JSON array of the kind's objects; entries without a name are skipped, a wrongly typed one fails.
    static Result<QList<DirectoryFacet>> listFromJson(Kind kind, const QByteArray& json);
};
