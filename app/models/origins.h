#pragma once

#include <QString>

#include <optional>

// An origin fixed by the build that an environment variable replaces, for development and tests
// only; no stored preference can change it.
struct OverridableOrigin {
    const char* variable;
    const char* built;
    const char* label;

    // The origin in force, or empty when it is refused: the program then talks to nobody there and
    // runs as if the service could not be reached.
    QString current() const;
    // The environment's value when it is set and not blank.
    std::optional<QString> overridden() const;
    // Why the origin in force is refused (see TransportRules::originRefusal), or none.
    std::optional<QString> refusal() const;

private:
    QString configured() const;
};

namespace Origins {
// The backend service.
extern const OverridableOrigin service;
// YouTube's privacy-enhanced embed player and YouTube's main site.
extern const OverridableOrigin youtubeEmbed;
extern const OverridableOrigin youtube;
// One community-directory server instead of those its SRV record names (empty when not fixed).
extern const OverridableOrigin directory;

// Logs each override in force and each refused origin; the entry calls it once at start.
void logAtStart();
} // namespace Origins
