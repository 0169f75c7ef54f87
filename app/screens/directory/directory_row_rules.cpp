/*
 * Builds display texts and text keys for the directory from plain values, with no state kept
 * between calls.
 */
#include "screens/directory/directory_row_rules.h"

#include <QLocale>

QString DirectoryRowRules::formatLine(const QString& codec, qint64 bitrate)
{
    QStringList parts;
    // So " mp3 " with 128 gives "MP3 · 128 kbps", and "unknown" with 0 gives an empty line.
    const QString name = codec.trimmed().toUpper();
    if (!name.isEmpty() && name != QLatin1String("UNKNOWN"))
        parts.append(name);
    if (bitrate > 0)
        parts.append(QStringLiteral("%1 kbps").arg(bitrate));
    return parts.join(QStringLiteral(" · "));
}

QString DirectoryRowRules::facetLabel(const QString& name, qint64 count, const QString& locale)
{
    // A count of zero or less leaves the bare name.
    return count > 0 ? name + QLatin1Char(' ') + QLocale(locale).toString(count) : name;
}

QStringList DirectoryRowRules::orders()
{
    return {QStringLiteral("votes"), QStringLiteral("clickcount"), QStringLiteral("clicktrend"),
        QStringLiteral("changetimestamp")};
}

QString DirectoryRowRules::orderTextKey(const QString& order)
{
    if (order == QLatin1String("clickcount"))
        return QStringLiteral("directoryOrderClicks");
    if (order == QLatin1String("clicktrend"))
        return QStringLiteral("directoryOrderTrend");
    if (order == QLatin1String("changetimestamp"))
        return QStringLiteral("directoryOrderRecent");
    // Votes is also the answer for a name not tested above, so a new order needs a case here as
    // well as its entry in orders().
    return QStringLiteral("directoryOrderVotes");
}
