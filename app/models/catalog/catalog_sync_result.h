#pragma once

#include "models/catalog/station.h"
#include "models/timestamp.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The answer of a catalog sync: the whole catalog, or the confirmation that the client's revision is
// current, with the station ids the service merged (old id to the id that replaces it).
struct CatalogSyncResult {
    bool unchanged = false;
    QString revision;
    QList<Station> items;
    std::optional<Timestamp> generatedAt;
    QHash<qint64, qint64> idMerges;
};
