#pragma once

#include "models/catalog/station.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The catalog's browsing rules that do not depend on an index.
namespace CatalogRules {

// Whether any part of the station's genre text (split at ",", ";", "/" and "|"), trimmed and
// lower-cased, equals `genre` trimmed and lower-cased; a blank genre matches every station.
bool stationHasGenre(const Station& station, const QString& genre);

// The genre parts of a station's genre text, trimmed, empty parts dropped.
QStringList genreParts(const QString& genre);

// The order of the newest stations: dated ones first, newest first; ties by id descending.
bool newerFirst(const Station& a, const Station& b);

// The stations sorted by lower-cased name.
QList<Station> sortedByName(QList<Station> stations);

// Follows old id to new id at most 32 steps, stopping early at an id that maps to itself.
qint64 resolveMergedId(const QHash<qint64, qint64>& merges, qint64 id);

} // namespace CatalogRules
