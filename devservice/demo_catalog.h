#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace dev {

// The demo catalog that a fresh data folder starts with: about 60 stations across Italy, the UK and
// the US, France and Spain and Latin America, in the service's wire format. Logo and
// stream addresses are paths on this service. Keys starting with "dev" are the service's own notes
// (which stream a station plays) and never leave it.
struct DemoCatalog {
    QJsonArray stations;
    QJsonObject idMerges; // old id (text) -> new id
    QJsonObject schedules; // station id (text) -> array of programmes
};

DemoCatalog buildDemoCatalog();

struct Track {
    QString artist;
    QString title;
};

// What a station "plays" during the title slot `slot` (seconds since the epoch / title period); two
// neighbouring slots never play the same track.
Track trackFor(qint64 stationId, qint64 slot);

} // namespace dev
