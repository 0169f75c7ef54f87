#pragma once

#include "models/station.h"

#include <QString>

// The texts that every station view derives from a station record.
namespace StationViewRules {

// The logo's fallback text: the short name, or the name without one, cut to three characters and
// upper-cased ("Alpha Network" gives "ALP").
QString logoInitials(const Station& station);

// The short name, or the name when there is none: the caption under an avatar.
QString caption(const Station& station);

// The country and then the genre, each only when not empty, joined by " · ".
QString countryGenreLine(const Station& station);

// The address a logo is loaded from: the override when one is given, else the station's logo, trimmed;
// empty when there is nothing to load, and for any address that is not http or https.
QString logoUrl(const Station& station, const QString& overrideUrl = {});

} // namespace StationViewRules
