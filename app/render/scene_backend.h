#pragma once

class QQuickWindow;

// Which scene graph draws a window, asked of the window itself so that nothing depends on how the
// program chose it.
namespace SceneBackend {

// Whether Qt Quick's software scene graph (QPainter, dirty regions only) draws `window`.
bool isSoftware(const QQuickWindow* window);

} // namespace SceneBackend
