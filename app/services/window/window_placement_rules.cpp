#include "services/window/window_placement_rules.h"

#include <algorithm>
#include <optional>

namespace WindowPlacementRules {

namespace {

// The screen that holds enough of the frame's top edge to drag the window by it.
std::optional<QRect> screenReaching(const QRect& frame, const QList<QRect>& screens)
{
    const QRect topEdge(frame.x(), frame.y(), frame.width(), std::min(frame.height(), reachableHeight));
    for (const QRect& screen : screens) {
        const QRect shown = topEdge.intersected(screen);
        if (shown.width() >= std::min(reachableWidth, frame.width())
            && shown.height() >= std::min(reachableHeight, frame.height()))
            return screen;
    }
    return std::nullopt;
}

} // namespace

WindowPlacement choose(const WindowPlacement& saved, const QList<QRect>& screens)
{
    const std::optional<QRect> screen = screenReaching(saved.frame, screens);
    if (!screen)
        return {firstStartFrame, saved.mode};
    QRect frame = saved.frame;
    const int width = std::clamp(frame.width(), minimumWidth, std::max(minimumWidth, screen->width()));
    const int height = std::clamp(frame.height(), minimumHeight, std::max(minimumHeight, screen->height()));
    // A frame that had to shrink moves onto its screen, so that none of it is lost.
    if (width < frame.width())
        frame.moveLeft(screen->left());
    if (height < frame.height())
        frame.moveTop(screen->top());
    frame.setSize({width, height});
    return {frame, saved.mode};
}

} // namespace WindowPlacementRules
