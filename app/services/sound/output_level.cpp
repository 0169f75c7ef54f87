/*
 * Takes the overall RMS level out of the meter's JSON and maps it to the indicator's range of 0 to
 * 1.
 */
#include "services/sound/output_level.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<double> OutputLevel::rmsDb(const QString& metadataJson)
{
    const QJsonValue value = QJsonDocument::fromJson(metadataJson.toUtf8())
                                 .object()
                                 .value(QLatin1String("lavfi.astats.Overall.RMS_level"));
    // libmpv gives the filter's figures as the text the filter wrote.
    const QString text = value.toString().trimmed();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    // Broken JSON or a missing key leaves an empty text, which fails here and answers nothing.
    bool ok = false;
    const double db = text.toDouble(&ok);
    if (!ok || std::isnan(db))
        return std::nullopt;
    return db;
}

double OutputLevel::fraction(double rmsDb)
{
    // Written as a negation so that NaN rests at 0 too; -20 dB gives 40 / 57, about 0.7.
    if (!(rmsDb > floorDb))
        return 0;
    return std::clamp((rmsDb - floorDb) / (fullDb - floorDb), 0.0, 1.0);
}
