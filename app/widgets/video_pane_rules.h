#pragma once

#include "models/station.h"

#include <QString>

// What the station video pane shows, and the address of its YouTube player.
namespace VideoPaneRules {

enum class Content {
    YouTube, // the embedded YouTube player
    Surface, // the player engine's video
    Nothing, // only the return-to-radio pill
};

// A YouTube video shows the YouTube pane; any other video needs the engine's video output.
Content contentFor(const Station& station, bool hasVideoOutput);

// The station's YouTube id, percent-encoded as one path segment after the embed origin's "/embed/",
// with autoplay; without an id (blank counts as none) or an embed origin (refused), its resolved
// video address when that is a web address; otherwise YouTube's main origin.
QString youtubeEmbedUrl(const Station& station, const QString& embedOrigin, const QString& mainOrigin);

} // namespace VideoPaneRules
