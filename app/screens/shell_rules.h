#pragma once

#include <QString>

// The decisions of the home shell's frame.
namespace ShellRules {

// A window this wide (logical pixels) or wider takes the wide layout of the top bar.
constexpr double wideWidth = 720;
bool isWide(double windowWidth);

// The avatar's letters: "VL" without a name; with a space, the first letter and the first letter of
// the last word; otherwise the first two letters (or the only one); upper-cased.
QString initials(const QString& listenerName);

// The brand image for a logo drawn at most `maxWidth` wide: the horizontal logo for the theme's
// brightness from 140 logical pixels, the square mark below. A path under the application's assets.
QString brandLogoAsset(double maxWidth, bool darkTheme);

// The avatar's dot: a newer version is known, and the store does not update this installation.
bool showsUpdateDot(bool updateKnown, bool packagedInstall);

} // namespace ShellRules
