#include "widgets/station_view_rules.h"

#include <QUrl>

namespace StationViewRules {

QString logoInitials(const Station& station)
{
    const QString& shortName = station.shortName().value_or(QString());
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
    const QString url = (overrideUrl.isNull() ? station.logoUrl().value_or(QString()) : overrideUrl).trimmed();
    // The address comes from the service: it must not make the views read local files or resources.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    return url;
}

} // namespace StationViewRules
