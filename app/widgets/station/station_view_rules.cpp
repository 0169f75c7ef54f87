/*
 * Derives the texts and logo address of a station view from one station record; each function is
 * static and keeps nothing between calls.
 */
#include "widgets/station/station_view_rules.h"

#include "util/web_address.h"

QString StationViewRules::logoInitials(const Station& station)
{
    const QString& shortName = station.shortName().value_or(QString());
    const QString& source = shortName.isEmpty() ? station.name() : shortName;
    return source.left(3).toUpper();
}

QString StationViewRules::caption(const Station& station)
{
    const QString shortName = station.shortName().value_or(QString());
    return shortName.isEmpty() ? station.name() : shortName;
}

QString StationViewRules::countryGenreLine(const Station& station)
{
    QStringList parts;
    // Empty parts are dropped before joining, so a station with only a genre gets no stray
    // separator.
    for (const std::optional<QString>& part : {station.country(), station.genre()}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString StationViewRules::logoUrl(const Station& station, const QVariant& overrideUrl)
{
    const QString given = overrideUrl.isValid() && !overrideUrl.isNull() ? overrideUrl.toString() : QString();
    // A null string marks "no override"; an empty but non-null one still counts as given and keeps
    // the station's logo out.
    return WebAddress::pictureSource(given.isNull() ? station.logoUrl().value_or(QString()) : given);
}
