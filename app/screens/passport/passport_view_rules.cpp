/*
 * Turns a passport and its stamps into the texts and lists that QML shows. The functions are
 * static and work from their argument alone. Optional fields of the model are resolved here to a
 * fallback or left out, so QML needs no checks for missing values.
 */
#include "screens/passport/passport_view_rules.h"

#include "util/web_address.h"

#include <QVariantMap>

QVariantList PassportViewRules::shownHighlights(const RadioPassport& passport)
{
    // Built once, on the first call. A highlight with another key is dropped, so a new tile needs
    // its key added here.
    static const QStringList known{QStringLiteral("stamps"), QStringLiteral("countries"), QStringLiteral("genres"),
        QStringLiteral("discoveries"), QStringLiteral("hours")};
    QVariantList shown;
    for (const PassportHighlight& highlight : passport.highlights()) {
        if (known.contains(highlight.key()))
            shown.append(QVariant::fromValue(highlight));
    }
    return shown;
}

QString PassportViewRules::stampTitle(const PassportStamp& stamp)
{
    // A stamp without a name and with station id 42 reads "Radio #42".
    return stamp.name() ? *stamp.name() : QStringLiteral("Radio #") + QString::number(stamp.stationId());
}

QString PassportViewRules::stampLogoUrl(const PassportStamp& stamp)
{
    return WebAddress::pictureSource(stamp.logoUrl().value_or(QString()));
}

QString PassportViewRules::stampLetter(const PassportStamp& stamp)
{
    const QString name = stamp.name().value_or(QString()).trimmed();
    // The emptiness test guards at(0). A character outside the basic plane, such as an emoji,
    // takes two UTF-16 units, the first a high surrogate; both are kept, as one alone is no valid
    // character.
    return name.isEmpty() ? QStringLiteral("R") : name.left(name.at(0).isHighSurrogate() ? 2 : 1);
}

QString PassportViewRules::stampDetail(const PassportStamp& stamp)
{
    QString detail = stamp.country().value_or(QStringLiteral("—"));
    // An absent genre and an empty one both leave the country without a trailing separator.
    if (const QString genre = stamp.genre().value_or(QString()); !genre.isEmpty())
        detail += QStringLiteral(" · ") + genre;
    return detail;
}

QString PassportViewRules::rowSummary(const RadioPassport& passport)
{
    if (passport.stamps() == 0)
        return QString();
    return passport.rankTitle() + QStringLiteral(" · ") + QString::number(passport.stamps())
        + QStringLiteral(" francobolli");
}

QVariantList PassportViewRules::chips(const RadioPassport& passport)
{
    QVariantList chips;
    // mid stops at the end of a shorter list: 2 countries and 6 genres give 2 + 4 = 6 chips,
    // countries first. The genre flag tells the two kinds apart.
    for (const QString& country : passport.topCountries().mid(0, 4))
        chips.append(QVariantMap{{QStringLiteral("text"), country}, {QStringLiteral("genre"), false}});
    for (const QString& genre : passport.topGenres().mid(0, 4))
        chips.append(QVariantMap{{QStringLiteral("text"), genre}, {QStringLiteral("genre"), true}});
    return chips;
}
