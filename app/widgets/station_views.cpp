/*
 * Passes calls from QML on to the shared station and genre icon rules, adding only the handling of
 * a missing logo override.
 */
#include "widgets/station_views.h"

#include "widgets/station_view_rules.h"

QString StationViews::logoInitials(const Station& station) const
{
    return StationViewRules::logoInitials(station);
}

QString StationViews::caption(const Station& station) const
{
    return StationViewRules::caption(station);
}

QString StationViews::countryGenreLine(const Station& station) const
{
    return StationViewRules::countryGenreLine(station);
}

QString StationViews::logoUrl(const Station& station, const QVariant& overrideUrl) const
{
    // A missing override becomes a null string, which StationViewRules::logoUrl still recognises
    // by isNull() after it is wrapped in a QVariant again.
    const QString given = overrideUrl.isValid() && !overrideUrl.isNull() ? overrideUrl.toString() : QString();
    return StationViewRules::logoUrl(station, given);
}

QString StationViews::iconFor(const QString& label, GenreIconKind::Kind kind) const
{
    return GenreIconRules::iconFor(label, kind);
}
