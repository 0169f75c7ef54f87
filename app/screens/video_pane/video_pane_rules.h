#pragma once

#include "models/catalog/station.h"

#include <QString>
#include <QUrl>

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

// What the YouTube pane does with a navigation or a new window its page asks for.
enum class Navigation {
    Follow, // the pane loads it
    OpenInBrowser, // the default browser opens it, the pane stays
    Drop, // nothing opens it
};

// The pane stays on the embed origin (scheme, host and port; an address with user info is none) and on
// the address it was given; a main-frame navigation anywhere else goes to the browser when it is a web
// address, else nowhere. A frame inside the page may load what the page asks for: it cannot move the pane.
Navigation navigationFor(const QUrl& target, bool mainFrame, const QUrl& paneAddress, const QString& embedOrigin);
// A new window never opens inside the program: a web address goes to the browser, anything else nowhere.
Navigation newWindowFor(const QUrl& target);

} // namespace VideoPaneRules
