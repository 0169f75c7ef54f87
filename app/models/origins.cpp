/*
 * Decides which origins the program may talk to. A value from the environment takes precedence
 * over the built one, and TransportRules then accepts or refuses the result. Nothing is cached:
 * each call reads the environment again. The constants tie variable names to build settings, and
 * logAtStart reports overrides and refusals through the same methods.
 */
#include "models/origins.h"

#include "build_config.h"
#include "models/transport_rules.h"
#include "util/log_categories.h"

#include <QUrl>

// The override wins even when it will be refused; there is no falling back to the built value.
QString OverridableOrigin::configured() const
{
    return overridden().value_or(QString::fromUtf8(built));
}

QString OverridableOrigin::current() const
{
    const QString origin = configured();
    // An engaged result means refused. An override is already trimmed, so the trimming here
    // matters for the built value.
    return TransportRules::originRefusal(origin) ? QString() : origin.trimmed();
}

std::optional<QString> OverridableOrigin::overridden() const
{
    // A variable set to blanks counts as unset, so it cannot blank out the built origin.
    const QString value = qEnvironmentVariable(variable).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> OverridableOrigin::refusal() const
{
    return TransportRules::originRefusal(configured());
}

namespace {

// A name or password before the host stays out of the log.
QString shown(const QString& origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    return url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : origin;
}

} // namespace

namespace Origins {

// The extern declarations in the header give these const objects external linkage; without them
// other sources could not link to them.
const OverridableOrigin service{"VELLORA_SERVICE_ORIGIN", BuildConfig::serviceOrigin, "service origin"};
const OverridableOrigin youtubeEmbed{
    "VELLORA_YOUTUBE_EMBED_ORIGIN", BuildConfig::youtubeEmbedOrigin, "YouTube embed origin"};
const OverridableOrigin youtube{"VELLORA_YOUTUBE_ORIGIN", BuildConfig::youtubeOrigin, "YouTube origin"};
const OverridableOrigin directory{
    "VELLORA_DIRECTORY_ORIGIN", BuildConfig::directoryOrigin, "community directory origin"};

void logAtStart()
{
    for (const OverridableOrigin* origin : {&service, &youtubeEmbed, &youtube}) {
        const std::optional<QString> value = origin->overridden();
        if (value) {
            qCInfo(lcEntry).noquote() << origin->label << "overridden by"
                                      << QString::fromUtf8(origin->variable) + QLatin1Char(':') << shown(*value);
        }
        // Independent of the override above: a refused override logs both lines, a refused built
        // value only this one.
        if (const std::optional<QString> refusal = origin->refusal()) {
            qCWarning(lcEntry).noquote() << origin->label << "refused:" << *refusal
                                         << (value ? "(from the environment);" : "(from the build);")
                                         << "nothing is sent there";
        }
    }
}

} // namespace Origins
