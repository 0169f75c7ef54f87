#pragma once

#include <QQuickItem>
#include <QRectF>

// What decides whether a native child window may show an item's pixels in place of the scene.
namespace SceneCoverage {

// Whether anything painted after `item` lies over `rect` (in the scene), or an ancestor clips or
// fades it.
bool coveredOrClipped(const QQuickItem* item, const QRectF& rect);

} // namespace SceneCoverage
