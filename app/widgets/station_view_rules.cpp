/*
 * Builds the display texts and the logo address of a station as free functions without state, each
 * working from the record it is given.
 */
#include "widgets/station_view_rules.h"

#include "util/web_address.h"

#include <QUrl>

namespace StationViewRules {

QString logoInitials(const Station& station)
{
    const QString& shortName = station.shortName().value_or(QString());
    // The fallback tests for emptiness, so a short name that is present but blank-length also
    // yields to the name. Names under three characters are used whole.
    const QString& source = shortName.isEmpty() ? station.name() : shortName;
    return source.left(3).toUpper();
}

QString caption(const Station& station)
{
    const QString shortName = station.shortName().value_or(QString());
    return shortName.isEmpty() ? station.name() : shortName;
}

QString countryGenreLine(const Station& station)
{
    QStringList parts;
    for (const std::optional<QString>& part : {station.country(), station.genre()}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString logoUrl(const Station& station, const QString& overrideUrl)
{
    // Only a null override falls back to the station's logo. Trimming comes first so that the
    // check and the returned text see the same address.
    const QString url = (overrideUrl.isNull() ? station.logoUrl().value_or(QString()) : overrideUrl).trimmed();
    return WebAddress::isWebAddress(QUrl(url)) ? url : QString();
}

} // namespace StationViewRules
