#pragma once

#include "services/window/window_placement.h"

#include <QList>
#include <QRect>

// Where the main window opens again: where it was, when that place is still on a screen, else the
// first start's place (where the host opens a window that has none saved).
namespace WindowPlacementRules {

// The first start's frame, on every platform.
inline constexpr QRect firstStartFrame{10, 10, 1280, 720};
// The smallest frame the window is restored to.
inline constexpr int minimumWidth = 360;
inline constexpr int minimumHeight = 240;
// How much of the window's top edge must be on a screen for the listener to reach its title bar.
inline constexpr int reachableWidth = 120;
inline constexpr int reachableHeight = 32;

// `screens` holds each screen's available area. A saved frame whose top edge is on no screen falls
// back to the first start's place, keeping the saved mode; one larger than its screen shrinks to it.
WindowPlacement choose(const WindowPlacement& saved, const QList<QRect>& screens);

} // namespace WindowPlacementRules
