/*
 * Chooses between an origin fixed by the build and one from the environment, which is read anew at
 * each call rather than cached.
 */
#include "models/origins.h"

#include "build_config.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOrigins, "vellora.entry")

QString OverridableOrigin::current() const
{
    return overridden().value_or(QString::fromUtf8(built));
}

std::optional<QString> OverridableOrigin::overridden() const
{
    const QString value = qEnvironmentVariable(variable).trimmed();
    // A variable holding only spaces counts as unset, so the built origin stays in force.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

namespace Origins {

const OverridableOrigin service{"VELLORA_SERVICE_ORIGIN", BuildConfig::serviceOrigin, "service origin"};
const OverridableOrigin youtubeEmbed{
    "VELLORA_YOUTUBE_EMBED_ORIGIN", BuildConfig::youtubeEmbedOrigin, "YouTube embed origin"};
const OverridableOrigin youtube{"VELLORA_YOUTUBE_ORIGIN", BuildConfig::youtubeOrigin, "YouTube origin"};

void logOverrides()
{
    for (const OverridableOrigin* origin : {&service, &youtubeEmbed, &youtube}) {
        if (const std::optional<QString> value = origin->overridden()) {
            // The name and its colon are joined first because the stream puts a space between
            // items; `noquote` keeps quotation marks off the texts.
            qCInfo(lcOrigins).noquote() << origin->label << "overridden by"
                                        << QString::fromUtf8(origin->variable) + QLatin1Char(':') << *value;
        }
    }
}

} // namespace Origins
